#pragma once

#include "VistrelKit/Recognition/TextRecognitionEngine.h"
#include "VistrelKit/Runtime/Result.h"

#include <QLocale>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace vistrel {

// The recognition languages a user may choose: Korean and US English first where the
// recogniser has them, the others after them by name in the user's locale.
struct TextRecognitionLanguages {
    struct Entry {
        QString identifier; // exactly as the recogniser spells it
        QString name;       // in the locale; the identifier when the locale has no name for it
        bool operator==(const Entry&) const = default;
    };

    struct Resolution {
        std::optional<QString> identifier; // none: automatic detection
        bool fellBack = false;             // the saved language is no longer offered
        bool operator==(const Resolution&) const = default;
    };

    std::vector<Entry> preferred;
    std::vector<Entry> remaining;

    // Empty and repeated identifiers are dropped; only the exact spellings "ko-KR" and "en-US"
    // are preferred.
    TextRecognitionLanguages(const QStringList& supported, const QLocale& locale);

    static Result<TextRecognitionLanguages, TextEngineFailure> installed(const QLocale& locale);
    static Result<TextRecognitionLanguages, TextEngineFailure>
    installed(const QLocale& locale, TextRecognitionEngine& engine);

    std::vector<Entry> entries() const;

    // A saved choice mapped back to an offered language: none or "" is automatic detection,
    // an offered identifier is itself, anything else falls back to automatic detection.
    Resolution resolve(const std::optional<QString>& saved) const;
};

} // namespace vistrel
