#include "Platform/Pasteboard/GeneralPasteboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace vistrel {

GeneralPasteboard::GeneralPasteboard(QClipboard* clipboard)
    : m_clipboard(clipboard) {
    // Other programs' writes reach us as dataChanged. Ours do too, on X11 possibly later, when a
    // copy requested meanwhile would take it for a foreign write: those are counted in
    // writeItems, and the signal is ignored while the clipboard is still ours.
    QObject::connect(m_clipboard, &QClipboard::dataChanged, &m_context, [this] {
        if (!m_clipboard->ownsClipboard()) {
            ++m_changeCount;
        }
    });
}

GeneralPasteboard::GeneralPasteboard()
    : GeneralPasteboard(QGuiApplication::clipboard()) {
}

QList<PasteboardItem> GeneralPasteboard::items() const {
    const QMimeData* mimeData = m_clipboard->mimeData(QClipboard::Clipboard);
    return mimeData ? itemsFromMimeData(*mimeData) : QList<PasteboardItem>{};
}

bool GeneralPasteboard::writeItems(const QList<PasteboardItem>& items) {
    if (items.isEmpty()) {
        return false;
    }
    // QClipboard takes the new data whole and drops the old only then: one step.
    m_clipboard->setMimeData(mimeDataFromItems(items).release(), QClipboard::Clipboard);
    ++m_changeCount;
    return true;
}

void GeneralPasteboard::clearContents() {
    m_clipboard->clear(QClipboard::Clipboard);
    ++m_changeCount;
}

QList<PasteboardItem> GeneralPasteboard::itemsFromMimeData(const QMimeData& mimeData) {
    PasteboardItem first;
    QList<PasteboardItem> more;
    for (const QString& format : mimeData.formats()) {
        if (format == PasteboardType::fileUrl) {
            const QList<QUrl> urls = mimeData.urls();
            for (qsizetype index = 0; index < urls.size(); ++index) {
                if (index == 0) {
                    first.setData(PasteboardType::fileUrl, urls[index].toEncoded());
                } else {
                    more.append(PasteboardItem::withFileUrl(urls[index]));
                }
            }
        } else if (format == u"text/plain" || format == PasteboardType::string) {
            first.setString(mimeData.text());
        } else {
            first.setData(format, mimeData.data(format));
        }
    }
    QList<PasteboardItem> items;
    if (!first.isEmpty()) {
        items.append(first);
    }
    items.append(more);
    return items;
}

std::unique_ptr<QMimeData>
GeneralPasteboard::mimeDataFromItems(const QList<PasteboardItem>& items) {
    auto mimeData = std::make_unique<QMimeData>();
    QList<QUrl> urls;
    for (const PasteboardItem& item : items) {
        for (const QString& type : item.types()) {
            if (type == PasteboardType::fileUrl) {
                if (const auto url = item.fileUrl()) {
                    urls.append(*url);
                }
            } else if (type == PasteboardType::string) {
                if (!mimeData->hasText()) {
                    mimeData->setText(item.string());
                }
            } else if (!mimeData->hasFormat(type)) {
                mimeData->setData(type, item.data(type));
            }
        }
    }
    if (!urls.isEmpty()) {
        mimeData->setUrls(urls);
    }
    return mimeData;
}

} // namespace vistrel
