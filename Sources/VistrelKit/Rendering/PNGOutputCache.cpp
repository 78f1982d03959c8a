#include "VistrelKit/Rendering/PNGOutputCache.h"

#include <algorithm>

namespace vistrel {

PNGOutputCache::PNGOutputCache(std::int64_t byteLimit)
    : m_byteLimit(byteLimit) {
}

const std::shared_ptr<PNGOutputCache>& PNGOutputCache::shared() {
    static const auto cache = std::make_shared<PNGOutputCache>(sharedByteLimit);
    return cache;
}

std::optional<QByteArray> PNGOutputCache::png(const QUuid& owner,
                                              const RenderedOutputIdentity& identity) {
    const std::lock_guard guard(m_lock);
    const auto entry = m_entries.find(owner);
    if (entry == m_entries.end() || !(entry->second.identity == identity))
        return std::nullopt;
    entry->second.access = ++m_access;
    return entry->second.data;
}

void PNGOutputCache::insert(const QByteArray& data, const QUuid& owner,
                            const RenderedOutputIdentity& identity) {
    const std::lock_guard guard(m_lock);
    removeLocked(owner);
    const std::int64_t length = data.size();
    if (length > m_byteLimit)
        return;
    while (m_byteLimit - m_bytes < length && !m_entries.empty()) {
        const auto oldest =
            std::min_element(m_entries.begin(), m_entries.end(), [](const auto& a, const auto& b) {
                return a.second.access < b.second.access;
            });
        m_bytes -= oldest->second.data.size();
        m_entries.erase(oldest);
        ++m_evictions;
    }
    m_entries[owner] = Entry{identity, data, ++m_access};
    m_bytes += length;
}

void PNGOutputCache::remove(const QUuid& owner) {
    const std::lock_guard guard(m_lock);
    removeLocked(owner);
}

PNGOutputCache::Statistics PNGOutputCache::statistics() const {
    const std::lock_guard guard(m_lock);
    return {m_bytes, m_entries.size(), m_evictions};
}

void PNGOutputCache::removeLocked(const QUuid& owner) {
    if (const auto entry = m_entries.find(owner); entry != m_entries.end()) {
        m_bytes -= entry->second.data.size();
        m_entries.erase(entry);
    }
}

} // namespace vistrel
