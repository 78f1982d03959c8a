#pragma once

#include "Platform/Translation/LanguageRecognizer.h"

namespace vistrel {

// Recognises Korean and English by their letters: every Hangul letter votes "ko", and Latin
// letters vote "en" only where the words read as English (common English function words among
// them), so a French sentence is never taken for English. Other letters vote for no language
// it knows; when they win, it cannot tell. The probability is the winner's share of the votes.
class ScriptLanguageRecognizer final : public LanguageRecognizer {
public:
    std::optional<LanguageHypothesis> dominantLanguage(QStringView text) const override;
};

} // namespace vistrel
