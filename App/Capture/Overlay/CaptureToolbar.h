#pragma once

#include "App/Capture/Overlay/CaptureMode.h"
#include "App/Capture/Overlay/CaptureToolbarButton.h"

#include <QWidget>

#include <array>

class QGraphicsOpacityEffect;
class QVariantAnimation;

namespace vistrel {

// The overlay's floating bar near the top of its display: the region, window, display and
// recording buttons, then help and close. The bar only lays out and shows state; the view
// connects the buttons.
class CaptureToolbar : public QWidget {
    Q_OBJECT

public:
    explicit CaptureToolbar(QWidget* parent = nullptr);

    struct State {
        bool clipsAllowed = false;
        bool regionOnly = false;
        bool isClip = false;
        CaptureMode mode = CaptureMode::region;
        bool helpExpanded = false;
        QString helpText;
    };
    // Shows the buttons that the state allows, marks the selected ones and returns the bar's
    // width: 88 points plus 36 per shown mode button.
    double layOut(const State& state);

    const std::array<CaptureToolbarButton*, 4>& modeButtons() const { return m_modeButtons; }
    CaptureToolbarButton* helpButton() const { return m_helpButton; }
    CaptureToolbarButton* closeButton() const { return m_closeButton; }

    // 0 (invisible, takes no clicks) to 1.
    double alpha() const { return m_alpha; }
    void setAlpha(double alpha);
    // Fades to the alpha over the duration; at once for a zero duration.
    void animateAlpha(double target, int milliseconds);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::array<CaptureToolbarButton*, 4> m_modeButtons{};
    CaptureToolbarButton* m_helpButton = nullptr;
    CaptureToolbarButton* m_closeButton = nullptr;
    QGraphicsOpacityEffect* m_opacity = nullptr;
    QVariantAnimation* m_fade = nullptr;
    double m_alpha = 0;
};

} // namespace vistrel
