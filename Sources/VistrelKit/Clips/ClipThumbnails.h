#pragma once

#include "VistrelKit/Clips/ClipDocument.h"
#include "VistrelKit/Clips/ClipStore.h"
#include "VistrelKit/Document/ThumbnailRequests.h"

#include <QImage>
#include <QString>
#include <QUuid>

#include <cstdint>
#include <functional>
#include <memory>

namespace vistrel {

// The library's clip thumbnails: the frame at each clip's trim start, at most 2 made at once
// and kept in a cache of 4 MiB.
class ClipThumbnails {
public:
    using Thumbnail = Result<QImage, ClipWorkError>;

    // What a thumbnail shows: a new movie, size or trim start makes a new one; a new trim end,
    // title, keep or trash state does not.
    struct Identity {
        QUuid id;
        QString digest;
        std::int64_t width = 0;
        std::int64_t height = 0;
        std::int64_t startValue = 0;
        std::int32_t startScale = 0;

        static Identity of(const ClipDocument& document);
        bool operator==(const Identity&) const = default;
    };

    static constexpr int maxConcurrent = 2;
    static constexpr std::int64_t byteLimit = 4'194'304;

    // Makes one thumbnail, without a cache.
    using Generate = std::function<Task<Thumbnail>(ClipDocument)>;

    // Over the store's thumbnail operation.
    explicit ClipThumbnails(std::shared_ptr<ClipStore> store);
    explicit ClipThumbnails(Generate generate);

    // An invalid document fails before anything is queued; throws CancellationError.
    Task<Thumbnail> image(ClipDocument document);

    Task<ThumbnailStatistics> statistics() const;

private:
    ThumbnailRequests<ClipDocument, Identity, ClipWorkError> m_requests;
};

size_t qHash(const ClipThumbnails::Identity& identity, size_t seed = 0);

} // namespace vistrel
