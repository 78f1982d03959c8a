#pragma once

#include "VistrelKit/Foundation/JsonFwd.h"
#include "VistrelKit/Values/PixelGeometry.h"

#include <QDateTime>
#include <QString>
#include <QUuid>

#include <cstdint>

namespace vistrel {

// The fields every library manifest (a shot's, a clip's) begins with, in their stored order.
struct LibraryManifestHeader {
    std::int64_t schemaVersion = 0;
    QUuid id;
    QString title;
    QDateTime createdAt;
    QDateTime modifiedAt;
    std::uint64_t revision = 0;
    PixelSize pixelSize;

    // A JSON object holding these keys alone; the manifest appends its own after them.
    OrderedJson toJson() const;
    // Every key required; throws JsonDecodeError.
    static LibraryManifestHeader fromJson(const OrderedJson& json);

    // Sets the document's own copies of these fields, all but its schema version.
    template <class Document>
    void assignTo(Document& document) const {
        document.id = id;
        document.title = title;
        document.createdAt = createdAt;
        document.modifiedAt = modifiedAt;
        document.revision = revision;
        document.pixelSize = pixelSize;
    }
};

} // namespace vistrel
