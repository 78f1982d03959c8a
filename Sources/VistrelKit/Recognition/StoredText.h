#pragma once

#include "VistrelKit/Document/RenderSnapshot.h"
#include "VistrelKit/Document/ShotDocument.h"
#include "VistrelKit/Foundation/JsonFwd.h"
#include "VistrelKit/Recognition/RecognizedText.h"
#include "VistrelKit/Recognition/TextRecognitionConfiguration.h"
#include "VistrelKit/Runtime/Result.h"
#include "VistrelKit/Values/DocumentFailure.h"
#include "VistrelKit/Values/ImageFailure.h"
#include "VistrelKit/Values/PixelGeometry.h"

#include <QDateTime>
#include <QString>
#include <QUuid>

#include <cstdint>
#include <variant>
#include <vector>

namespace vistrel {

// The image, edits and settings a stored text belongs to. A text whose identity no longer
// equals the shot's is stale and not shown.
struct StoredTextIdentity {
    static constexpr qsizetype maximumLanguages = 32;
    static constexpr qsizetype maximumLanguageBytes = 128;
    static constexpr double maximumRegionCoordinate = 1'000'000;

    using Failure = std::variant<DocumentFailure, ImageFailure, JsonError>;

    QUuid documentID;
    // The lower-case hexadecimal SHA-256 of the source PNG.
    QString sourceDigest;
    // The lower-case hexadecimal SHA-256 of the document's edits and content kind.
    QString editsDigest;
    PixelSize pixelSize;
    TextRecognitionConfiguration configuration;

    // The identity of a snapshot under a configuration; the document is validated first and
    // its failure passed on unchanged.
    static Result<StoredTextIdentity, Failure>
    make(const RenderSnapshot& snapshot, const TextRecognitionConfiguration& configuration);

    // Whether the text still belongs to the document's content: the same id, pixel size and
    // edits; the source digest and the settings are not compared.
    Result<bool, JsonError> matchesDocumentContent(const ShotDocument& document) const;

    // Unchanged, or invalid outside the limits.
    Result<StoredTextIdentity, DocumentFailure> validated() const;

    Json toJson() const;
    static StoredTextIdentity fromJson(const Json& json); // throws JsonDecodeError

    bool operator==(const StoredTextIdentity&) const = default;

private:
    static Result<QString, JsonError> contentDigest(const ShotDocument& document);
};

// The recognised and edited text kept with a shot ("text.json", and the "text" member of a
// project package).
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

    // Unchanged; unsupportedVersion for a schema version other than 1, invalid outside the
    // limits. Nothing is ever clamped.
    Result<StoredText, DocumentFailure> validated() const;

    Json toJson() const;
    static StoredText fromJson(const Json& json); // throws JsonDecodeError

    bool operator==(const StoredText&) const = default;
};

} // namespace vistrel
