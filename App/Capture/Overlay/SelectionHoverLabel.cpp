#include "App/Capture/Overlay/SelectionHoverLabel.h"

#include "App/Capture/Overlay/SelectionBadgeView.h"

#include "VistrelKit/Runtime/Clock.h"
#include "VistrelKit/Runtime/MainExecutor.h"

#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QVariantAnimation>

#include <chrono>
#include <cmath>

namespace vistrel {

using namespace std::chrono_literals;

namespace {

constexpr int fadeMilliseconds = 120;

QFont labelFont() {
    QFont font = QApplication::font();
    font.setPointSizeF(12);
    return font;
}

} // namespace

SelectionHoverLabel::SelectionHoverLabel(QWidget* view, Clock& clock,
                                         SelectionAppearance appearance, Sources sources)
    : QObject(view)
    , m_view(view)
    , m_clock(clock)
    , m_appearance(appearance)
    , m_sources(std::move(sources))
    , m_badge(new SelectionBadgeView(appearance, view))
    , m_opacity(new QGraphicsOpacityEffect(m_badge))
    , m_fade(new QVariantAnimation(this)) {
    m_badge->setCornerRadius(6);
    m_badge->setObjectName(QStringLiteral("capture.hoverLabel"));
    m_badge->setGraphicsEffect(m_opacity);
    connect(m_fade, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { m_opacity->setOpacity(value.toDouble()); });
}

SelectionHoverLabel::~SelectionHoverLabel() {
    cancelTasks();
}

void SelectionHoverLabel::cancelTasks() {
    if (m_showTask)
        m_showTask->cancel();
    if (m_hideTask)
        m_hideTask->cancel();
    m_showTask.reset();
    m_hideTask.reset();
}

QRectF SelectionHoverLabel::inView(QWidget* widget) const {
    return QRectF(widget->mapTo(m_view, QPoint(0, 0)), QSizeF(widget->size()));
}

std::optional<SelectionHoverLabel::Control> SelectionHoverLabel::entry(QWidget* control) const {
    for (const Control& candidate : m_sources.controls())
        if (candidate.control == control)
            return candidate;
    return std::nullopt;
}

void SelectionHoverLabel::update(QPointF point) {
    QWidget* found = nullptr;
    for (const Control& candidate : m_sources.controls()) {
        if (candidate.control && candidate.control->isEnabled() &&
            inView(candidate.control).contains(point)) {
            found = candidate.control;
            break;
        }
    }
    if (found) {
        if (m_hideTask)
            m_hideTask->cancel();
        m_hideTask.reset();
        if (m_hovered == found)
            return;
        m_hovered = found;
        if (m_showTask)
            m_showTask->cancel();
        m_showTask.reset();
        if (m_shown)
            show(found, true);
        else
            m_showTask = m_tasks.spawn(showAfterDwell(found));
        return;
    }
    m_hovered = nullptr;
    if (m_showTask)
        m_showTask->cancel();
    m_showTask.reset();
    if (!m_shown || m_hideTask)
        return;
    m_hideTask = m_tasks.spawn(hideAfterLeaving());
}

Task<void> SelectionHoverLabel::showAfterDwell(QPointer<QWidget> control) {
    const QPointer<QObject> self(this);
    co_await m_clock.sleep(450ms);
    if (self && control && m_hovered == control)
        show(control, true);
}

Task<void> SelectionHoverLabel::hideAfterLeaving() {
    const QPointer<QObject> self(this);
    co_await m_clock.sleep(100ms);
    if (self)
        hide(true);
}

void SelectionHoverLabel::show(QWidget* control, bool animated) {
    const std::optional<Control> found = control ? entry(control) : std::nullopt;
    if (!found)
        return;
    ++m_generation;
    const bool wasShown = m_shown;
    m_shown = true;

    const QFont font = labelFont();
    QList<SelectionBadgeView::Run> runs{{found->title, font, QColor::fromRgbF(1, 1, 1, 0.92)}};
    if (found->keyHint) {
        const double hintAlpha = m_appearance.increaseContrast() ? 0.92 : 0.55;
        runs.append(
            {QStringLiteral("  ") + *found->keyHint, font, QColor::fromRgbF(1, 1, 1, hintAlpha)});
    }
    const QSizeF text = SelectionBadgeView::measure(runs);
    const QRectF area =
        m_sources.visibleArea().intersected(QRectF(m_view->rect())).adjusted(1, 1, -1, -1);
    const double width = std::min(std::ceil(text.width()) + 16, area.width());
    const double height = std::ceil(text.height()) + 8;
    const QRectF controlRect = inView(control);
    const QRectF bar = control->parentWidget() && control->parentWidget() != m_view
                           ? inView(control->parentWidget())
                           : controlRect;
    // Above the bar, else below it, else clamped into the area.
    double y = bar.top() - 8 - height;
    if (y < area.top()) {
        const double below = bar.bottom() + 8;
        if (below + height <= area.bottom())
            y = below;
    }
    double x = controlRect.center().x() - width / 2;
    x = std::min(std::max(x, area.left()), area.right() - width);
    y = std::min(std::max(y, area.top()), area.bottom() - height);

    m_fade->stop();
    m_badge->apply({runs, QRectF(8, 4, width - 16, height - 8), m_sources.scale, true},
                   QRectF(x, y, width, height));
    m_badge->raise();
    m_opacity->setOpacity(1);
    if (!wasShown && animated && m_sources.mayAnimate()) {
        m_fade->setStartValue(0.0);
        m_fade->setEndValue(1.0);
        m_fade->setDuration(fadeMilliseconds);
        m_fade->start();
    }
}

void SelectionHoverLabel::hide(bool animated) {
    cancelTasks();
    m_hovered = nullptr;
    m_shown = false;
    const qint64 generation = ++m_generation;
    m_fade->stop();
    if (animated && !m_badge->isHidden() && m_sources.mayAnimate()) {
        m_fade->setStartValue(m_opacity->opacity());
        m_fade->setEndValue(0.0);
        m_fade->setDuration(fadeMilliseconds);
        // A label shown meanwhile stays.
        connect(
            m_fade, &QVariantAnimation::finished, this,
            [this, generation] {
                if (m_generation == generation)
                    m_badge->hide();
            },
            Qt::SingleShotConnection);
        m_fade->start();
        return;
    }
    m_opacity->setOpacity(0);
    m_badge->hide();
}

void SelectionHoverLabel::refreshAppearance() {
    m_fade->stop();
    if (m_hovered && m_shown)
        show(m_hovered, false);
    else if (!m_shown)
        hide(false);
}

} // namespace vistrel
