#include "Platform/Pasteboard/InMemoryPasteboard.h"

#include <QUuid>

namespace vistrel {

InMemoryPasteboard::InMemoryPasteboard()
    : InMemoryPasteboard(QStringLiteral("com.brennick.vistrel.private.")) {
}

InMemoryPasteboard::InMemoryPasteboard(const QString& namePrefix)
    : m_name(namePrefix + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper()) {
}

bool InMemoryPasteboard::writeItems(const QList<PasteboardItem>& items) {
    if (m_refusesWrites || items.isEmpty()) {
        return false;
    }
    m_items = items;
    ++m_changeCount;
    ++m_writeCount;
    return true;
}

void InMemoryPasteboard::clearContents() {
    m_items.clear();
    ++m_changeCount;
}

} // namespace vistrel
