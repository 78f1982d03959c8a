#pragma once

#include "App/Text/TextTranslationPanel.h"

namespace vistrel {

// Stands in for the translation panel until one ships: it follows the source it is given and
// never translates, so it is never busy and has no result.
class PendingTranslationPanel final : public TextTranslationPanel {
public:
    QWidget* view() override { return nullptr; }
    void updateSource(const QString& text, bool isValid) override;
    void invalidate() override;
    void cancelWorkPreservingSource() override {}
    void discardWorkAndResult() override { m_status.reset(); }
    void close() override;
    bool isBusy() const override { return false; }
    bool isSystemPresented() const override { return false; }
    bool canCopyResult() const override { return false; }
    void setStatus(std::optional<QString> status) override { m_status = std::move(status); }

    const QString& source() const { return m_source; }
    bool isSourceValid() const { return m_sourceIsValid; }
    bool isClosed() const { return m_closed; }
    const std::optional<QString>& status() const { return m_status; }

private:
    QString m_source;
    bool m_sourceIsValid = false;
    bool m_closed = false;
    std::optional<QString> m_status;
};

} // namespace vistrel
