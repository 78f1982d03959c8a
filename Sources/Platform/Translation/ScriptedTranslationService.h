#pragma once

#include "Platform/Translation/TranslationService.h"

#include <QStringList>

namespace vistrel {

// A service that answers what its owner scripted, for tests and probes: one availability for
// every text, and a translation that names "en" as the source language and the asked target.
// It keeps the texts it was asked to translate.
class ScriptedTranslationService final : public TranslationService {
public:
    explicit ScriptedTranslationService(
        QString translation,
        TranslationAvailability availability = TranslationAvailability::installed);

    Task<Result<TranslationAvailability, TranslationFailure>>
    availability(QString text, QString targetLanguage) override;
    Task<Result<TranslationResponse, TranslationFailure>>
    translate(QString text, QString targetLanguage) override;

    const QStringList& translatedTexts() const { return m_translatedTexts; }

private:
    QString m_translation;
    TranslationAvailability m_availability;
    QStringList m_translatedTexts;
};

} // namespace vistrel
