#pragma once

#include "Platform/Pasteboard/Pasteboard.h"

#include <QObject>

#include <memory>

class QClipboard;
class QMimeData;

namespace vistrel {

// The desktop's clipboard (CLIPBOARD selection on X11). It carries one set of formats, so
// several items are merged into one: file URLs join one uri-list, other types keep the first
// item's data.
class GeneralPasteboard final : public Pasteboard {
public:
    // Needs a QGuiApplication; the clipboard must outlive this object.
    explicit GeneralPasteboard(QClipboard* clipboard);
    GeneralPasteboard();

    qint64 changeCount() const override { return m_changeCount; }
    QList<PasteboardItem> items() const override;
    bool writeItems(const QList<PasteboardItem>& items) override;
    void clearContents() override;

    static QList<PasteboardItem> itemsFromMimeData(const QMimeData& mimeData);
    static std::unique_ptr<QMimeData> mimeDataFromItems(const QList<PasteboardItem>& items);

private:
    QClipboard* m_clipboard;
    QObject m_context;
    qint64 m_changeCount = 0;
};

} // namespace vistrel
