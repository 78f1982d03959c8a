#pragma once

#include "VistrelKit/Values/ImageFailure.h"
#include "VistrelKit/Runtime/Result.h"

#include <QHash>
#include <QImage>
#include <QUuid>

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace vistrel {

struct DecodedImageCacheStats {
    std::int64_t bytes = 0;
    std::int64_t count = 0;
    std::int64_t evictions = 0;

    bool operator==(const DecodedImageCacheStats&) const = default;
};

// Decoded source images by the decode id of their image asset, within a byte budget, least
// recently used out first. One decode runs at a time, and a request that waited for another
// decode looks again before decoding itself. Thread-safe.
class DecodedImageCache {
public:
    using Load = std::function<Result<QImage, ImageFailure>()>;
    // Receives the names of the hit and miss signposts.
    using EventSink = std::function<void(const char* name)>;

    static constexpr std::int64_t sharedByteLimit = 268'435'456;

    // A negative budget becomes 0: such a cache keeps nothing but still serialises decodes.
    explicit DecodedImageCache(std::int64_t byteLimit, EventSink events = defaultEventSink());

    // The cache of the whole process, made on first use.
    static const std::shared_ptr<DecodedImageCache>& shared();

    std::int64_t byteLimit() const { return m_byteLimit; }
    DecodedImageCacheStats statistics() const;

    // The image for the id, cached or decoded by `load`. A failed or cancelled decode is passed
    // on and nothing is cached. Throws CancellationError before and after decoding.
    Result<QImage, ImageFailure> image(const QUuid& id, const Load& load);

    // Drops the entry of an image asset that went away; not counted as an eviction.
    void remove(const QUuid& id);
    void removeAll();

private:
    struct Entry {
        QImage image;
        std::int64_t cost = 0;
        std::uint64_t access = 0;
    };

    static EventSink defaultEventSink();

    // Both run with m_lock held.
    std::optional<QImage> cached(const QUuid& id);
    void insert(const QImage& image, const QUuid& id);

    const std::int64_t m_byteLimit;
    const EventSink m_events;
    mutable std::mutex m_lock;
    // Always taken before m_lock, never while holding it.
    std::mutex m_decodeLock;
    QHash<QUuid, Entry> m_entries;
    std::int64_t m_bytes = 0;
    std::uint64_t m_access = 0;
    std::int64_t m_evictions = 0;
};

} // namespace vistrel
