#include "Platform/Pasteboard/PasteboardItem.h"

#include <algorithm>

namespace vistrel {

PasteboardItem PasteboardItem::withData(const QString& type, QByteArray data) {
    PasteboardItem item;
    item.setData(type, std::move(data));
    return item;
}

PasteboardItem PasteboardItem::withString(const QString& text) {
    PasteboardItem item;
    item.setString(text);
    return item;
}

PasteboardItem PasteboardItem::withFileUrl(const QUrl& url) {
    return withData(PasteboardType::fileUrl, url.toEncoded());
}

void PasteboardItem::setData(const QString& type, QByteArray data) {
    const auto existing = std::find_if(m_entries.begin(), m_entries.end(),
                                       [&](const auto& entry) { return entry.first == type; });
    if (existing != m_entries.end()) {
        existing->second = std::move(data);
        return;
    }
    m_entries.append({type, std::move(data)});
}

bool PasteboardItem::hasType(const QString& type) const {
    return std::any_of(m_entries.begin(), m_entries.end(),
                       [&](const auto& entry) { return entry.first == type; });
}

QByteArray PasteboardItem::data(const QString& type) const {
    for (const auto& [entryType, data] : m_entries) {
        if (entryType == type) {
            return data;
        }
    }
    return {};
}

QString PasteboardItem::string() const {
    return QString::fromUtf8(data(PasteboardType::string));
}

std::optional<QUrl> PasteboardItem::fileUrl() const {
    if (!hasType(PasteboardType::fileUrl)) {
        return std::nullopt;
    }
    // A uri-list may hold comments and several lines; an item names one URL.
    for (const QByteArray& line : data(PasteboardType::fileUrl).split('\n')) {
        const QByteArray trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith('#')) {
            continue;
        }
        const QUrl url = QUrl::fromEncoded(trimmed, QUrl::StrictMode);
        if (url.isValid()) {
            return url;
        }
        return std::nullopt;
    }
    return std::nullopt;
}

QStringList PasteboardItem::types() const {
    QStringList types;
    for (const auto& entry : m_entries) {
        types.append(entry.first);
    }
    return types;
}

} // namespace vistrel
