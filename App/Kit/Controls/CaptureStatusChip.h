#pragma once

#include "VistrelKit/Shortcuts/CaptureSetupState.h"

#include <QLabel>

#include <optional>

class QVariantAnimation;

namespace vistrel {

// A small coloured label of one shortcut's state (used by the desktop, ready, unknown, in use);
// it pulses once when the state changes.
class CaptureStatusChip : public QLabel {
    Q_OBJECT

public:
    explicit CaptureStatusChip(QWidget* parent = nullptr);

    using QLabel::update;
    void update(ReplacementRowStatus status);
    std::optional<ReplacementRowStatus> status() const { return m_status; }

    static QString title(ReplacementRowStatus status);
    static QColor color(ReplacementRowStatus status);

private:
    void paintWith(const QColor& color, double emphasis);

    std::optional<ReplacementRowStatus> m_status;
    QVariantAnimation* m_pulse = nullptr;
};

} // namespace vistrel
