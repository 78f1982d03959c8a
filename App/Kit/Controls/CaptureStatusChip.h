#pragma once

#include "VistrelKit/Shortcuts/CaptureSetupState.h"

#include <QLabel>

#include <memory>
#include <optional>

namespace vistrel {

class ChromeColor;
class PresentationLayer;

// A small coloured label of one shortcut chord's state (held by the desktop, ready, unknown,
// in conflict) on a tint of its colour; it springs from 94 % to full size when the state
// changes, unless the user asked for reduced motion. It keeps its measured width: the text
// width rounded up plus 12 points.
class CaptureStatusChip : public QLabel {
    Q_OBJECT

public:
    // The key of the pulse on the chip's layer.
    static const QString pulseKey;

    explicit CaptureStatusChip(QWidget* parent = nullptr);
    ~CaptureStatusChip() override;

    using QLabel::update;
    void update(ReplacementRowStatus status);
    // The state shown last; none before the first update.
    std::optional<ReplacementRowStatus> status() const { return m_previous; }
    // Carries the pulse: its "transform" scales the chip about its centre.
    PresentationLayer& layer() const { return *m_layer; }

    static QString title(ReplacementRowStatus status);
    static const ChromeColor& color(ReplacementRowStatus status);
    // The seconds the pulse's spring takes to settle.
    static double pulseDuration();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::optional<ReplacementRowStatus> m_previous;
    std::unique_ptr<PresentationLayer> m_layer;
};

} // namespace vistrel
