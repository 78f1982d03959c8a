#pragma once

#include <QString>
#include <QStringView>

#include <optional>

namespace vistrel {

// The language a text is most likely written in, with the recogniser's confidence in it.
struct LanguageHypothesis {
    QString language; // a code: "en", "ko"
    double probability = 0;

    bool operator==(const LanguageHypothesis&) const = default;
};

// Tells which language a text is written in; none when it cannot tell.
class LanguageRecognizer {
public:
    virtual ~LanguageRecognizer() = default;

    virtual std::optional<LanguageHypothesis> dominantLanguage(QStringView text) const = 0;
};

} // namespace vistrel
