#pragma once

#include "VistrelKit/Document/EditState.h"
#include "VistrelKit/Foundation/JsonFwd.h"
#include "VistrelKit/Runtime/Result.h"
#include "VistrelKit/Values/JsonCoding.h"
#include "VistrelKit/Values/PixelGeometry.h"

#include <QDateTime>
#include <QString>
#include <QUuid>

#include <array>
#include <cstdint>
#include <optional>

namespace vistrel {

// What a document is when it is not a plain capture.
enum class DocumentContentKind { composition };

template <>
struct RawValues<DocumentContentKind> {
    static constexpr std::array<std::string_view, 1> names = {"composition"};
};

// The stored record of one image shot ("document.json"): a plain value.
struct ShotDocument {
    // The newest schema version this build reads and writes.
    static constexpr std::int64_t currentSchemaVersion = 10;

    // A new document for a source image: version 1, revision 0, created and modified now,
    // no edits.
    static ShotDocument make(const QUuid& id, const QString& title, PixelSize pixelSize);

    // Never lower than requiredSchemaVersion() in a valid document.
    std::int64_t schemaVersion = 1;
    QUuid id;
    QString title;
    QDateTime createdAt;
    QDateTime modifiedAt;
    // Changes since creation, wrapping after the largest value.
    std::uint64_t revision = 0;
    PixelSize pixelSize;
    EditState edits;
    bool kept = false;
    std::optional<QDateTime> trashedAt;
    std::optional<DocumentContentKind> content;

    // The document unchanged, or unsupportedVersion for a version outside 1 to 10, or invalid
    // (or the edits' own failure). Title, dates, revision and library state are not checked.
    Result<ShotDocument, ValidationFailure> validated() const;

    // The lowest schema version able to hold the document as it is.
    std::int64_t requiredSchemaVersion() const;

    // The bookkeeping of one change: raises (never lowers) the version, counts the revision,
    // stamps the modification time.
    void recordChange();

    // The crop, or the whole image.
    PixelRect outputRect() const;
    // The output's rectangle at the origin in output pixels; outputRect() when the output
    // cannot be projected.
    PixelRect renderedBounds() const;

    // "trashedAt" and "content" only when set; every other key required.
    OrderedJson toJson() const;
    static ShotDocument fromJson(const OrderedJson& json); // throws JsonDecodeError

    bool operator==(const ShotDocument&) const = default;

private:
    // A crop off whole pixels or reaching outside the image needs version 4.
    bool hasLooseCrop() const;
};

} // namespace vistrel
