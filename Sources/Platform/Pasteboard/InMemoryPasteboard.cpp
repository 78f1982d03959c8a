#include "Platform/Pasteboard/InMemoryPasteboard.h"

#include <QUuid>

namespace vistrel {

InMemoryPasteboard::InMemoryPasteboard()
    : m_name(QStringLiteral("com.brennick.vistrel.private.") +
             QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper()) {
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
