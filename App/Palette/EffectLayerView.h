#pragma once

#include "App/Palette/EffectLayer.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class QVariantAnimation;

namespace vistrel {

// Shows one effect layer tree and runs its animations on Qt's animation timer: every frame it
// ends the animations that are over (running their completions) and repaints what the tree
// presents at the effect clock's now.
class EffectLayerView final : public QWidget {
    Q_OBJECT

public:
    // Seconds on a monotonic clock. Production: the system uptime.
    using EffectClock = std::function<double()>;
    static EffectClock systemClock();

    explicit EffectLayerView(EffectClock clock = {}, QWidget* parent = nullptr);
    ~EffectLayerView() override;

    // The tree's space is this view's bounds, y up.
    EffectLayer& root() { return m_root; }
    double now() const { return m_clock(); }

    // Starts the frames after animations were added.
    void animationsChanged();
    // One frame now, as the timer would.
    void tick();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    EffectClock m_clock;
    EffectLayer m_root;
    QPointer<QVariantAnimation> m_frames;
};

} // namespace vistrel
