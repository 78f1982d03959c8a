#pragma once

#include <QString>

#include <optional>

namespace vistrel {

// One translation as a service answered it: the text it was given and the text it made, with
// the language codes ("en", "ko") it names for each, where it names one.
struct TranslationResponse {
    QString sourceText;
    QString targetText;
    std::optional<QString> sourceLanguage;
    std::optional<QString> targetLanguage;

    bool operator==(const TranslationResponse&) const = default;
};

} // namespace vistrel
