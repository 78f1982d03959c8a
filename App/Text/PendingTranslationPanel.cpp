#include "App/Text/PendingTranslationPanel.h"

namespace vistrel {

void PendingTranslationPanel::updateSource(const QString& text, bool isValid) {
    m_source = text;
    m_sourceIsValid = isValid;
}

void PendingTranslationPanel::invalidate() {
    m_sourceIsValid = false;
    m_status.reset();
}

void PendingTranslationPanel::close() {
    m_source.clear();
    m_sourceIsValid = false;
    m_status.reset();
    m_closed = true;
}

} // namespace vistrel
