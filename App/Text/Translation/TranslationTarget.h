#pragma once

#include <QString>

#include <array>
#include <optional>

namespace vistrel {

// The languages the panel translates into, in the order it offers them; Korean is the default.
enum class TranslationTarget { korean, english };

inline constexpr std::array<TranslationTarget, 2> allTranslationTargets{TranslationTarget::korean,
                                                                        TranslationTarget::english};

// The code handed to the translation service and compared with its answers.
inline QString languageCode(TranslationTarget target) {
    return target == TranslationTarget::korean ? QStringLiteral("ko") : QStringLiteral("en");
}

// Exactly "ko" and "en".
inline std::optional<TranslationTarget> translationTarget(const QString& code) {
    if (code == u"ko")
        return TranslationTarget::korean;
    if (code == u"en")
        return TranslationTarget::english;
    return std::nullopt;
}

} // namespace vistrel
