#include "App/Capture/Overlay/CaptureToolbar.h"

#include "VistrelKit/Localisation/L10n.h"

#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

namespace vistrel {

namespace {

// Two spaces, a middle dot and two spaces before the key sign.
QString withSuffix(const QString& label, QChar sign) {
    return label + QStringLiteral("  \u00B7  ") + sign;
}

} // namespace

CaptureToolbar::CaptureToolbar(QWidget* parent)
    : QWidget(parent)
    , m_opacity(new QGraphicsOpacityEffect(this))
    , m_fade(new QVariantAnimation(this)) {
    using Glyph = CaptureToolbarButton::Glyph;
    const struct {
        Glyph glyph;
        QString label;
        QString toolTip;
    } modes[] = {
        {Glyph::region, L10n::captureRegion(), L10n::captureRegion()},
        {Glyph::window, L10n::captureWindow(), withSuffix(L10n::captureWindow(), QChar(0x2423))},
        {Glyph::display, L10n::captureDisplay(), withSuffix(L10n::captureDisplay(), QChar('F'))},
        {Glyph::recording, L10n::clipTitle(), L10n::clipTitle()},
    };
    for (int tag = 0; tag < 4; ++tag) {
        auto* button = new CaptureToolbarButton(modes[tag].glyph, modes[tag].label, this);
        button->setTag(tag);
        button->setToolTip(modes[tag].toolTip);
        button->setObjectName(QStringLiteral("capture.mode.%1").arg(tag));
        m_modeButtons[tag] = button;
    }
    m_helpButton = new CaptureToolbarButton(Glyph::help, L10n::captureSelectionHelp(), this);
    m_helpButton->setObjectName(QStringLiteral("capture.help"));
    m_closeButton = new CaptureToolbarButton(Glyph::close, L10n::cancel(), this);
    m_closeButton->setObjectName(QStringLiteral("capture.cancel"));
    m_closeButton->setToolTip(withSuffix(L10n::cancel(), QChar(0x238B)));

    setObjectName(QStringLiteral("capture.toolbar"));
    setAttribute(Qt::WA_TranslucentBackground);
    m_opacity->setOpacity(0);
    setGraphicsEffect(m_opacity);
    connect(m_fade, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { setAlpha(value.toDouble()); });
    hide();
}

double CaptureToolbar::layOut(const State& state) {
    double x = 6;
    for (CaptureToolbarButton* button : m_modeButtons) {
        const int tag = button->tag();
        const bool hidden = (tag == 3 && !state.clipsAllowed) || (state.regionOnly && tag != 0);
        button->setVisible(!hidden);
        if (hidden)
            continue;
        button->move(static_cast<int>(x), 5);
        button->setSelected(tag == 3 ? state.isClip
                                     : !state.isClip && static_cast<int>(state.mode) == tag);
        x += 36;
    }
    x += 6;
    m_helpButton->move(static_cast<int>(x), 5);
    x += 36;
    m_closeButton->move(static_cast<int>(x), 5);
    x += 40;
    m_helpButton->setSelected(state.helpExpanded);
    m_helpButton->setToolTip(state.helpText);
    return x;
}

void CaptureToolbar::setAlpha(double alpha) {
    m_alpha = alpha;
    m_opacity->setOpacity(alpha);
    setVisible(alpha > 0);
}

void CaptureToolbar::animateAlpha(double target, int milliseconds) {
    m_fade->stop();
    if (milliseconds <= 0 || m_alpha == target) {
        setAlpha(target);
        return;
    }
    if (target > 0)
        setVisible(true);
    m_fade->setStartValue(m_alpha);
    m_fade->setEndValue(target);
    m_fade->setDuration(milliseconds);
    m_fade->start();
}

void CaptureToolbar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath bar;
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    bar.addRoundedRect(box, 12, 12);
    painter.fillPath(bar, QColor::fromRgbF(0.11, 0.11, 0.12, 0.94));
    painter.setPen(QPen(QColor::fromRgbF(1, 1, 1, 0.14), 1));
    painter.drawPath(bar);
    // The divider before the help button.
    const double dividerX = m_helpButton->x() - 4;
    painter.setPen(QPen(QColor::fromRgbF(1, 1, 1, 0.16), 1));
    painter.drawLine(QPointF(dividerX, 13), QPointF(dividerX, height() - 13));
}

} // namespace vistrel
