#pragma once

#include "VistrelKit/Foundation/JsonFwd.h"
#include "VistrelKit/Recognition/TextRecognitionFailure.h"
#include "VistrelKit/Runtime/Result.h"
#include "VistrelKit/Values/PixelGeometry.h"

#include <QStringList>

#include <optional>

namespace vistrel {

// The settings of one recognition, stored with the text it produced. Every field is given by
// the caller: a stored text made with other settings is stale.
struct TextRecognitionConfiguration {
    // Identifiers such as "ko-KR" or "en-US", in priority order.
    QStringList languages;
    bool automaticallyDetectsLanguage = false;
    bool usesLanguageCorrection = false;
    // Output pixels, top-left origin; none for the whole image.
    std::optional<PixelRect> region;
    bool recognizesQRCodes = false;

    // The requested languages in the recogniser's own spelling, matched without regard to
    // case, surrounding blanks or "_" against "-"; unsupported ones are dropped, and when none
    // is left the failure carries the languages as configured.
    Result<QStringList, TextRecognitionFailure>
    supportedLanguages(const QStringList& supported) const;

    // "region" only when set; every other key required.
    Json toJson() const;
    static TextRecognitionConfiguration fromJson(const Json& json); // throws JsonDecodeError

    bool operator==(const TextRecognitionConfiguration&) const = default;
};

} // namespace vistrel
