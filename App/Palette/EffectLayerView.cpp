#include "App/Palette/EffectLayerView.h"

#include "VistrelKit/Runtime/SystemClock.h"

#include <QPainter>
#include <QVariantAnimation>

#include <chrono>

namespace vistrel {

EffectLayerView::EffectClock EffectLayerView::systemClock() {
    return [] {
        static MonotonicClock clock;
        return std::chrono::duration<double>(clock.now()).count();
    };
}

EffectLayerView::EffectLayerView(EffectClock clock, QWidget* parent)
    : QWidget(parent)
    , m_clock(clock ? std::move(clock) : systemClock())
    , m_root(QStringLiteral("root")) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
}

EffectLayerView::~EffectLayerView() {
    if (m_frames)
        m_frames->stop();
}

void EffectLayerView::animationsChanged() {
    update();
    if (m_frames || !m_root.isAnimating())
        return;
    // A looping driver only for its frames: the values come from the effect clock.
    m_frames = new QVariantAnimation(this);
    m_frames->setStartValue(0.0);
    m_frames->setEndValue(1.0);
    m_frames->setDuration(1000);
    m_frames->setLoopCount(-1);
    connect(m_frames, &QVariantAnimation::valueChanged, this, &EffectLayerView::tick);
    m_frames->start(QAbstractAnimation::DeleteWhenStopped);
}

void EffectLayerView::tick() {
    const QPointer<EffectLayerView> self(this);
    m_root.advance(now());
    // A completion may have closed the window that holds this view.
    if (!self)
        return;
    update();
    if (m_frames && !m_root.isAnimating())
        m_frames->stop();
}

void EffectLayerView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.translate(0, height());
    painter.scale(1, -1);
    m_root.paint(painter, now());
}

} // namespace vistrel
