#include "App/Text/PendingTranslationPanel.h"

namespace vistrel {

void PendingTranslationPanel::updateSource(const QString& text, bool isValid) {
    if (text != m_source || isValid != m_sourceIsValid) {
        m_busy = false;
        m_result.reset();
    }
    m_source = text;
    m_sourceIsValid = isValid;
}

void PendingTranslationPanel::invalidate() {
    m_busy = false;
    m_result.reset();
    m_sourceIsValid = false;
}

void PendingTranslationPanel::discardWorkAndResult() {
    m_busy = false;
    m_result.reset();
}

void PendingTranslationPanel::close() {
    discardWorkAndResult();
    m_source.clear();
    m_sourceIsValid = false;
    m_closed = true;
}

void PendingTranslationPanel::configureOffscreenPreview(TextPreviewFixture fixture,
                                                        const QString& source,
                                                        const QString& translated) {
    m_closed = false;
    discardWorkAndResult();
    m_source = source;
    m_sourceIsValid = true;
    m_busy = fixture == TextPreviewFixture::translating;
    if (fixture == TextPreviewFixture::result)
        m_result = translated;
}

} // namespace vistrel
