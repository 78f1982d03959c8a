#pragma once

#include "VistrelKit/Document/RenderSnapshot.h"
#include "VistrelKit/Document/ShotDocument.h"
#include "VistrelKit/Foundation/JsonFwd.h"
#include "VistrelKit/Runtime/Result.h"
#include "VistrelKit/Values/DocumentFailure.h"
#include "VistrelKit/Values/ImageFailure.h"
#include "VistrelKit/Values/PixelGeometry.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <cstdint>
#include <optional>
#include <variant>
#include <vector>

namespace vistrel {

// The recognition settings a stored text was made with.
struct TextRecognitionConfiguration {
    QStringList languages;
    bool automaticLanguageDetection = true;
    bool languageCorrection = true;
    std::optional<PixelRect> region;
    bool recognizesQRCodes = true;

    Json toJson() const;
    static TextRecognitionConfiguration fromJson(const Json& json); // throws JsonDecodeError

    bool operator==(const TextRecognitionConfiguration&) const = default;
};

// One recognised QR code.
struct RecognizedCode {
    QString value;
    PixelRect outputBounds;
    PixelRect sourceBounds;

    Json toJson() const;
    static RecognizedCode fromJson(const Json& json); // throws JsonDecodeError

    bool operator==(const RecognizedCode&) const = default;
};

// The image and edits a stored text belongs to.
struct StoredTextIdentity {
    QUuid documentID;
    // The lower-case hexadecimal SHA-256 of the source PNG.
    QString sourceDigest;
    // contentDigest() of the document.
    QString editsDigest;
    PixelSize pixelSize;
    TextRecognitionConfiguration configuration;

    // The identity of a snapshot's image and edits; the document is validated first.
    static Result<StoredTextIdentity, std::variant<DocumentFailure, ImageFailure, JsonError>>
    make(const RenderSnapshot& snapshot, const TextRecognitionConfiguration& configuration);

    // The SHA-256 of the document's edits and content kind as JSON with sorted keys.
    static Result<QString, JsonError> contentDigest(const ShotDocument& document);

    bool isValid() const;

    Json toJson() const;
    static StoredTextIdentity fromJson(const Json& json); // throws JsonDecodeError

    bool operator==(const StoredTextIdentity&) const = default;
};

// The recognised and edited text kept with a shot ("text.json").
struct StoredText {
    static constexpr std::int64_t currentSchemaVersion = 1;
    static constexpr qsizetype maximumTextBytes = 524'288;
    static constexpr std::size_t maximumCodes = 256;
    static constexpr qsizetype maximumCodeBytes = 65'536;

    std::int64_t schemaVersion = currentSchemaVersion;
    StoredTextIdentity identity;
    std::uint64_t revision = 1;
    QDateTime modifiedAt;
    QString original;
    QString edited;
    std::vector<RecognizedCode> qrCodes;

    // Unchanged, or invalid outside the limits.
    Result<StoredText, DocumentFailure> validated() const;

    Json toJson() const;
    static StoredText fromJson(const Json& json); // throws JsonDecodeError

    bool operator==(const StoredText&) const = default;
};

} // namespace vistrel
