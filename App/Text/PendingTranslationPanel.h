#pragma once

#include "App/Text/TextTranslationPanel.h"

namespace vistrel {

// Stands in for the translation panel until one ships: it follows the source it is given and
// never translates itself; only an off-screen fixture makes it busy or gives it a result.
class PendingTranslationPanel final : public TextTranslationPanel {
public:
    QWidget* view() override { return nullptr; }
    void updateSource(const QString& text, bool isValid) override;
    void invalidate() override;
    void cancelWorkPreservingSource() override { m_busy = false; }
    void discardWorkAndResult() override;
    void close() override;
    bool isBusy() const override { return m_busy; }
    bool isSystemPresented() const override { return false; }
    bool canCopyResult() const override { return !m_closed && m_result.has_value(); }
    // It shows nothing, so it keeps no status.
    void setStatus(std::optional<QString>) override {}
    void configureOffscreenPreview(TextPreviewFixture fixture, const QString& source,
                                   const QString& translated) override;

    const QString& source() const { return m_source; }
    bool isClosed() const { return m_closed; }

private:
    QString m_source;
    bool m_sourceIsValid = false;
    bool m_closed = false;
    bool m_busy = false;
    std::optional<QString> m_result;
};

} // namespace vistrel
