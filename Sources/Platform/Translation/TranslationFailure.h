#pragma once

#include <QString>

#include <optional>

namespace vistrel {

// The errors a translation service names itself.
enum class TranslationError {
    unableToIdentifyLanguage,
    nothingToTranslate,
    unsupportedSourceLanguage,
    unsupportedTargetLanguage,
    unsupportedLanguagePairing,
    internalError,
    alreadyCancelled
};

// Why a translation service did not answer: one of its own errors, or an error of the system
// beneath it told by domain and code. Either carries a description for the user.
class TranslationFailure {
public:
    inline static const QString systemDomain = QStringLiteral("System");
    // The system's code of an operation the user cancelled.
    static constexpr int userCancelledCode = 3072;

    static TranslationFailure error(TranslationError error);
    static TranslationFailure error(TranslationError error, QString description);
    static TranslationFailure system(QString domain, int code, QString description);

    // None for a system error.
    std::optional<TranslationError> translationError() const { return m_error; }
    const QString& domain() const { return m_domain; }
    int code() const { return m_code; }
    const QString& description() const { return m_description; }

    bool isUserCancellation() const {
        return !m_error && m_domain == systemDomain && m_code == userCancelledCode;
    }

    bool operator==(const TranslationFailure&) const = default;

private:
    TranslationFailure(std::optional<TranslationError> error, QString domain, int code,
                       QString description);

    std::optional<TranslationError> m_error;
    QString m_domain;
    int m_code = 0;
    QString m_description;
};

} // namespace vistrel
