#pragma once

#include <QByteArray>
#include <QHash>

#include <concepts>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace vistrel {

// What a cached manifest provides: the bytes it was built from, compared on every lookup, and
// its estimated memory in bytes (non-negative), read once when it is inserted.
template <class Record>
concept ManifestCacheRecord = requires(const Record& record) {
    { record.data() } -> std::convertible_to<QByteArray>;
    { record.cost() } -> std::convertible_to<std::int64_t>;
};

// Decoded manifests by key, bounded in bytes and in count, least recently used out first. A
// lookup hands in the bytes just read from disk and gets the record only when they are exactly
// the record's bytes, so a manifest that changed on disk is never served: the cache saves the
// decoding, not the read. A plain value inside its owning store actor; no lock of its own.
template <class Key, ManifestCacheRecord Record>
class ManifestCache {
public:
    struct Statistics {
        std::int64_t bytes = 0;
        std::int64_t count = 0;
        std::int64_t hits = 0;
        std::int64_t misses = 0;
        // Entry storage, free slots included: it never exceeds the most entries held at once.
        std::int64_t slotCount = 0;

        bool operator==(const Statistics&) const = default;
    };

    ManifestCache(std::int64_t byteLimit, std::int64_t countLimit)
        : m_byteLimit(byteLimit)
        , m_countLimit(countLimit) {}

    std::int64_t byteLimit() const { return m_byteLimit; }
    std::int64_t countLimit() const { return m_countLimit; }

    Statistics statistics() const {
        return {.bytes = m_bytes,
                .count = m_entries.size(),
                .hits = m_hits,
                .misses = m_misses,
                .slotCount = static_cast<std::int64_t>(m_slots.size())};
    }

    // The cached record when its bytes equal `data`; an entry whose bytes differ is dropped.
    std::optional<Record> record(const Key& key, const QByteArray& data) {
        const auto found = m_entries.constFind(key);
        if (found == m_entries.constEnd()) {
            ++m_misses;
            return std::nullopt;
        }
        const Slot slot = found.value();
        if (m_slots[slot]->record.data() != data) {
            remove(slot);
            ++m_misses;
            return std::nullopt;
        }
        ++m_hits;
        if (m_newest != slot) {
            unlink(slot);
            append(slot);
        }
        return m_slots[slot]->record;
    }

    // Holds `record` under `key` in place of any former entry, evicting the least recently used
    // ones to fit; a record that can never fit is not held, and the former entry stays dropped.
    void insert(Record record, const Key& key) {
        if (const auto found = m_entries.constFind(key); found != m_entries.constEnd())
            remove(found.value());
        const std::int64_t cost = record.cost();
        if (m_countLimit < 1 || cost > m_byteLimit)
            return;
        while (m_oldest && (m_byteLimit - m_bytes < cost || m_entries.size() >= m_countLimit))
            remove(*m_oldest);

        const Slot slot = freeSlot();
        m_slots[slot] = Entry{.key = key, .record = std::move(record), .cost = cost};
        m_entries.insert(key, slot);
        m_bytes += cost;
        append(slot);
    }

private:
    using Slot = std::size_t;

    struct Entry {
        Key key;
        Record record;
        std::int64_t cost = 0;
        std::optional<Slot> previous; // the next older entry
        std::optional<Slot> next;     // the next newer entry
    };

    Slot freeSlot() {
        if (m_freeSlots.empty()) {
            m_slots.emplace_back();
            return m_slots.size() - 1;
        }
        const Slot slot = m_freeSlots.back();
        m_freeSlots.pop_back();
        return slot;
    }

    void remove(Slot slot) {
        unlink(slot);
        m_entries.remove(m_slots[slot]->key);
        m_bytes -= m_slots[slot]->cost;
        m_slots[slot].reset();
        m_freeSlots.push_back(slot);
    }

    // Leaves the slot's own links as they are.
    void unlink(Slot slot) {
        const Entry& entry = *m_slots[slot];
        if (entry.previous)
            m_slots[*entry.previous]->next = entry.next;
        else
            m_oldest = entry.next;
        if (entry.next)
            m_slots[*entry.next]->previous = entry.previous;
        else
            m_newest = entry.previous;
    }

    void append(Slot slot) {
        Entry& entry = *m_slots[slot];
        entry.previous = m_newest;
        entry.next.reset();
        if (m_newest)
            m_slots[*m_newest]->next = slot;
        else
            m_oldest = slot;
        m_newest = slot;
    }

    std::int64_t m_byteLimit;
    std::int64_t m_countLimit;
    QHash<Key, Slot> m_entries;
    std::vector<std::optional<Entry>> m_slots;
    std::vector<Slot> m_freeSlots; // last in, first out
    std::optional<Slot> m_oldest;
    std::optional<Slot> m_newest;
    std::int64_t m_bytes = 0;
    std::int64_t m_hits = 0;
    std::int64_t m_misses = 0;
};

} // namespace vistrel
