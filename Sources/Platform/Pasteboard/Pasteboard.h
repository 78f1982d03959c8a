#pragma once

#include "Platform/Pasteboard/PasteboardItem.h"

#include <QList>
#include <QUrl>

namespace vistrel {

// A place that holds copied items: the desktop's clipboard or a private one.
// Every change, ours or another program's, raises `changeCount()`, so a writer can tell
// whether someone else wrote since it looked.
class Pasteboard {
public:
    virtual ~Pasteboard() = default;

    virtual qint64 changeCount() const = 0;
    virtual QList<PasteboardItem> items() const = 0;

    // Replaces the whole content in one step. On refusal the old content stays and the
    // result is false.
    virtual bool writeItems(const QList<PasteboardItem>& items) = 0;
    virtual void clearContents() = 0;

    bool writeItem(const PasteboardItem& item) { return writeItems({item}); }

    // The data of the first item that has the type.
    QByteArray data(const QString& type) const;
    QString string() const;
    QList<QUrl> fileUrls() const;
    QStringList types() const;
};

} // namespace vistrel
