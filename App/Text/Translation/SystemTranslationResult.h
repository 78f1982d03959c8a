#pragma once

#include "App/Text/Translation/CanonicalString.h"
#include "App/Text/Translation/TranslationTarget.h"

#include <QString>

namespace vistrel {

// The last translation the panel accepted: its text exactly as the service returned it (line
// breaks, emoji and every other character kept), the source it was made from and its target.
struct SystemTranslationResult {
    QString text;
    CanonicalString source;
    TranslationTarget target = TranslationTarget::korean;
};

} // namespace vistrel
