#pragma once

#include "Platform/Pasteboard/Pasteboard.h"

#include <QString>

namespace vistrel {

// A private pasteboard that no other program sees: for probes, drafts and tests. Each has a
// unique name; it is released when it is destroyed.
class InMemoryPasteboard final : public Pasteboard {
public:
    InMemoryPasteboard();
    // Named `namePrefix` followed by a new UUID.
    explicit InMemoryPasteboard(const QString& namePrefix);

    QString name() const { return m_name; }

    qint64 changeCount() const override { return m_changeCount; }
    QList<PasteboardItem> items() const override { return m_items; }
    bool writeItems(const QList<PasteboardItem>& items) override;
    void clearContents() override;

    // A refusing pasteboard stands in for one whose owner turns writes down.
    void setRefusesWrites(bool refuses) { m_refusesWrites = refuses; }
    int writeCount() const { return m_writeCount; }

private:
    QString m_name;
    QList<PasteboardItem> m_items;
    qint64 m_changeCount = 0;
    int m_writeCount = 0;
    bool m_refusesWrites = false;
};

} // namespace vistrel
