#include "Platform/Pasteboard/Pasteboard.h"

namespace vistrel {

QByteArray Pasteboard::data(const QString& type) const {
    for (const PasteboardItem& item : items()) {
        if (item.hasType(type)) {
            return item.data(type);
        }
    }
    return {};
}

QString Pasteboard::string() const {
    return QString::fromUtf8(data(PasteboardType::string));
}

QList<QUrl> Pasteboard::fileUrls() const {
    QList<QUrl> urls;
    for (const PasteboardItem& item : items()) {
        if (const auto url = item.fileUrl(); url && url->isLocalFile()) {
            urls.append(*url);
        }
    }
    return urls;
}

QStringList Pasteboard::types() const {
    QStringList types;
    for (const PasteboardItem& item : items()) {
        for (const QString& type : item.types()) {
            if (!types.contains(type)) {
                types.append(type);
            }
        }
    }
    return types;
}

} // namespace vistrel
