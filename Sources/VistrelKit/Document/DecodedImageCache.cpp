#include "VistrelKit/Document/DecodedImageCache.h"

#include "VistrelKit/Diagnostics/Performance.h"
#include "VistrelKit/Runtime/Cancellation.h"

#include <algorithm>

namespace vistrel {

DecodedImageCache::DecodedImageCache(std::int64_t byteLimit, EventSink events)
    : m_byteLimit(std::max<std::int64_t>(byteLimit, 0))
    , m_events(std::move(events)) {
}

DecodedImageCache::EventSink DecodedImageCache::defaultEventSink() {
    return [](const char* name) { Performance::event(name); };
}

const std::shared_ptr<DecodedImageCache>& DecodedImageCache::shared() {
    static const auto cache = std::make_shared<DecodedImageCache>(sharedByteLimit);
    return cache;
}

DecodedImageCacheStats DecodedImageCache::statistics() const {
    const std::lock_guard guard(m_lock);
    return {m_bytes, m_entries.size(), m_evictions};
}

Result<QImage, ImageFailure> DecodedImageCache::image(const QUuid& id, const Load& load) {
    std::optional<QImage> hit;
    {
        const std::lock_guard guard(m_lock);
        hit = cached(id);
    }
    // Outside the lock: the signpost reaches log sinks, which must not hold up other lookups.
    if (hit) {
        m_events("DecodedCacheHit");
        return *std::move(hit);
    }
    const std::lock_guard decoding(m_decodeLock);
    checkCancellation();
    {
        // Another request may have decoded it while this one waited.
        const std::lock_guard guard(m_lock);
        if (auto hit = cached(id))
            return *std::move(hit);
    }
    m_events("DecodedCacheMiss");
    VISTREL_TRY(QImage decoded, load());
    checkCancellation();
    const std::lock_guard guard(m_lock);
    insert(decoded, id);
    return decoded;
}

void DecodedImageCache::remove(const QUuid& id) {
    const std::lock_guard guard(m_lock);
    if (const auto entry = m_entries.constFind(id); entry != m_entries.cend()) {
        m_bytes -= entry->cost;
        m_entries.erase(entry);
    }
}

void DecodedImageCache::removeAll() {
    const std::lock_guard guard(m_lock);
    m_evictions += m_entries.size();
    m_entries.clear();
    m_bytes = 0;
}

std::optional<QImage> DecodedImageCache::cached(const QUuid& id) {
    const auto entry = m_entries.find(id);
    if (entry == m_entries.end())
        return std::nullopt;
    entry->access = ++m_access;
    return entry->image;
}

void DecodedImageCache::insert(const QImage& image, const QUuid& id) {
    if (const auto old = m_entries.constFind(id); old != m_entries.cend()) {
        m_bytes -= old->cost;
        m_entries.erase(old);
    }
    const std::int64_t cost = std::int64_t(image.bytesPerLine()) * image.height();
    if (cost > m_byteLimit)
        return;
    while (m_bytes + cost > m_byteLimit && !m_entries.isEmpty()) {
        const auto oldest =
            std::min_element(m_entries.begin(), m_entries.end(),
                             [](const Entry& a, const Entry& b) { return a.access < b.access; });
        m_bytes -= oldest->cost;
        m_entries.erase(oldest);
        ++m_evictions;
    }
    m_entries.insert(id, Entry{image, cost, ++m_access});
    m_bytes += cost;
}

} // namespace vistrel
