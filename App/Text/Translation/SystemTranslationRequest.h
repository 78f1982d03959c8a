#pragma once

#include "App/Text/Translation/TranslationTarget.h"

#include <QString>
#include <QUuid>

namespace vistrel {

// The one translation the panel waits for: made by an explicit request of the user, for the
// text and target of that moment. Completions are matched against its id.
struct SystemTranslationRequest {
    QUuid id;
    QString text;
    TranslationTarget target = TranslationTarget::korean;

    bool operator==(const SystemTranslationRequest&) const = default;
};

} // namespace vistrel
