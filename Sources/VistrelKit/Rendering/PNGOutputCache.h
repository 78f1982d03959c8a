#pragma once

#include "VistrelKit/Rendering/RenderedOutputIdentity.h"

#include <QByteArray>
#include <QUuid>

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>

namespace vistrel {

// The PNG bytes of the latest rendered output of each render owner (one per shot window),
// within one byte limit for the whole process; the least recently used entry goes first.
// Thread-safe: every call holds the cache's lock for its whole body and nothing else.
class PNGOutputCache {
public:
    static constexpr std::int64_t sharedByteLimit = 67'108'864;

    explicit PNGOutputCache(std::int64_t byteLimit);
    // The process-wide cache of 64 MiB.
    static const std::shared_ptr<PNGOutputCache>& shared();

    // The owner's bytes while they belong to this identity; a hit makes them the most recent.
    std::optional<QByteArray> png(const QUuid& owner, const RenderedOutputIdentity& identity);
    // Replaces the owner's entry. Bytes beyond the whole limit are not kept (the owner then has
    // no entry); others evict the least recently used entries until they fit.
    void insert(const QByteArray& data, const QUuid& owner, const RenderedOutputIdentity& identity);
    void remove(const QUuid& owner);

    struct Statistics {
        std::int64_t bytes = 0;
        std::size_t entries = 0;
        std::int64_t evictions = 0;
    };
    Statistics statistics() const;

private:
    struct Entry {
        RenderedOutputIdentity identity;
        QByteArray data;
        std::uint64_t access = 0;
    };

    void removeLocked(const QUuid& owner);

    const std::int64_t m_byteLimit;
    mutable std::mutex m_lock;
    std::map<QUuid, Entry> m_entries;
    std::int64_t m_bytes = 0;
    std::uint64_t m_access = 0;
    std::int64_t m_evictions = 0;
};

} // namespace vistrel
