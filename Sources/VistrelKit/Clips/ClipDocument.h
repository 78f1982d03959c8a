#pragma once

#include "VistrelKit/Clips/ClipRange.h"
#include "VistrelKit/Clips/ClipTime.h"
#include "VistrelKit/Foundation/JsonFwd.h"
#include "VistrelKit/Runtime/Result.h"
#include "VistrelKit/Values/ClipFailure.h"
#include "VistrelKit/Values/PixelGeometry.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QString>
#include <QUuid>

#include <cstdint>
#include <optional>
#include <variant>

namespace vistrel {

// The manifest of one clip ("clip.json"): its movie by digest, size, duration and sound, the
// trim range, title, dates, revision, keep and trash state, and how the recording ended.
struct ClipDocument {
    // Version 1 manifests carry no sound; every manifest made here is version 2.
    static constexpr std::int64_t currentSchemaVersion = 2;
    static constexpr std::int64_t minimumSide = 2;
    static constexpr std::int64_t maximumSide = 3840;

    // What a new clip is made from; everything else starts at its default.
    struct Recorded {
        QUuid id;
        QString title;
        PixelSize pixelSize;
        ClipTime duration;
        QString sourceDigest;
        bool interrupted = false;
        bool hasAudio = false;
    };

    // A manifest reads as a clip, as one of a newer program, or not at all.
    using ReadError = std::variant<ClipFailure, JsonError>;

    std::int64_t schemaVersion = currentSchemaVersion;
    QUuid id;
    QString title;
    QDateTime createdAt;
    QDateTime modifiedAt;
    std::uint64_t revision = 0;
    PixelSize pixelSize;
    ClipTime duration;
    QString sourceDigest;
    bool hasAudio = false;
    ClipRange range;
    bool kept = false;
    std::optional<QDateTime> trashedAt;
    bool interrupted = false;

    // A new manifest created `now`, kept whole from 0 to its duration; nothing is checked.
    static ClipDocument created(const Recorded& recorded,
                                const QDateTime& now = QDateTime::currentDateTimeUtc());

    // The document unchanged, ClipFailure::unsupportedVersion, or ClipFailure::invalid.
    Result<ClipDocument, ClipFailure> validated() const;

    // Compact JSON in field order; "trashedAt" only for a clip in the trash.
    OrderedJson toJson() const;
    // The version is read before any other key: a newer one stops the read with
    // ClipFailure::unsupportedVersion; a missing key or a wrong type is the reader's JsonError.
    static Result<ClipDocument, ReadError> fromJson(const OrderedJson& json);

    Result<QByteArray, JsonError> encoded() const;
    static Result<ClipDocument, ReadError> decoded(QByteArrayView bytes);

    bool operator==(const ClipDocument&) const = default;
};

} // namespace vistrel
