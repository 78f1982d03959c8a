#include "App/Shot/ShotToolbarView.h"

#include "App/Kit/Chrome/Chrome.h"
#include "App/Kit/Chrome/ChromeEnvironment.h"
#include "App/Shot/ShotController.h"
#include "App/Shot/ShotScreens.h"
#include "VistrelKit/Localisation/L10n.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>

#include <cmath>

namespace vistrel {

namespace {

constexpr int buttonHeight = 34;
constexpr int spacing = 4;

// Each glyph drawn in a unit box of the glyph size, centred in the button.
void drawGlyph(QPainter& painter, const QString& symbol, const QRectF& box) {
    const double s = box.width();
    const auto at = [&](double x, double y) { return box.topLeft() + QPointF(x * s, y * s); };
    QPainterPath path;
    if (symbol == u"square.on.square") {
        path.addRoundedRect(QRectF(at(0.08, 0.30), QSizeF(0.62 * s, 0.62 * s)), 0.1 * s, 0.1 * s);
        path.moveTo(at(0.30, 0.22));
        path.lineTo(at(0.30, 0.08));
        path.lineTo(at(0.92, 0.08));
        path.lineTo(at(0.92, 0.70));
        path.lineTo(at(0.78, 0.70));
    } else if (symbol == u"square.and.arrow.down") {
        path.moveTo(at(0.5, 0.05));
        path.lineTo(at(0.5, 0.62));
        path.moveTo(at(0.28, 0.42));
        path.lineTo(at(0.5, 0.64));
        path.lineTo(at(0.72, 0.42));
        path.moveTo(at(0.12, 0.55));
        path.lineTo(at(0.12, 0.92));
        path.lineTo(at(0.88, 0.92));
        path.lineTo(at(0.88, 0.55));
    } else if (symbol == u"chevron.down") {
        path.moveTo(at(0.15, 0.35));
        path.lineTo(at(0.5, 0.7));
        path.lineTo(at(0.85, 0.35));
    } else if (symbol == u"pencil") {
        path.moveTo(at(0.15, 0.85));
        path.lineTo(at(0.2, 0.65));
        path.lineTo(at(0.7, 0.15));
        path.lineTo(at(0.85, 0.3));
        path.lineTo(at(0.35, 0.8));
        path.closeSubpath();
    } else if (symbol == u"crop") {
        path.moveTo(at(0.25, 0.05));
        path.lineTo(at(0.25, 0.75));
        path.lineTo(at(0.95, 0.75));
        path.moveTo(at(0.05, 0.25));
        path.lineTo(at(0.75, 0.25));
        path.lineTo(at(0.75, 0.95));
    } else if (symbol == u"text.viewfinder") {
        for (const auto& [x, y, dx, dy] : {std::tuple{0.08, 0.08, 1, 1},
                                           {0.92, 0.08, -1, 1},
                                           {0.08, 0.92, 1, -1},
                                           {0.92, 0.92, -1, -1}}) {
            path.moveTo(at(x, y + dy * 0.2));
            path.lineTo(at(x, y));
            path.lineTo(at(x + dx * 0.2, y));
        }
        path.moveTo(at(0.3, 0.33));
        path.lineTo(at(0.7, 0.33));
        path.moveTo(at(0.5, 0.33));
        path.lineTo(at(0.5, 0.7));
    } else if (symbol == u"pin") {
        path.addEllipse(QRectF(at(0.3, 0.05), QSizeF(0.4 * s, 0.4 * s)));
        path.moveTo(at(0.5, 0.45));
        path.lineTo(at(0.5, 0.95));
    } else if (symbol == u"ellipsis") {
        for (const double x : {0.18, 0.5, 0.82}) {
            path.addEllipse(at(x, 0.5), 0.06 * s, 0.06 * s);
        }
    } else if (symbol == u"xmark") {
        path.moveTo(at(0.15, 0.15));
        path.lineTo(at(0.85, 0.85));
        path.moveTo(at(0.85, 0.15));
        path.lineTo(at(0.15, 0.85));
    } else if (symbol == u"checkmark") {
        path.moveTo(at(0.12, 0.55));
        path.lineTo(at(0.4, 0.82));
        path.lineTo(at(0.9, 0.2));
    }
    painter.drawPath(path);
}

} // namespace

ShotToolbarButton::ShotToolbarButton(const QString& symbol, const QString& label, double glyphSize,
                                     QWidget* parent)
    : QAbstractButton(parent)
    , m_symbol(symbol)
    , m_glyphSize(glyphSize) {
    setToolTip(label);
    setAccessibleName(label);
    setAccessibleDescription(label);
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::ArrowCursor);
}

QSize ShotToolbarButton::sizeHint() const {
    return {m_symbol == u"chevron.down" ? 18 : 30, buttonHeight};
}

void ShotToolbarButton::showSuccess() {
    if (!window() || !window()->isVisible() || !isVisible())
        return;
    m_showsSuccess = true;
    const qint64 generation = ++m_successGeneration;
    update();
    // The tick stays 0.9 s after the latest success.
    QTimer::singleShot(900, this, [this, generation] {
        if (generation != m_successGeneration)
            return;
        m_showsSuccess = false;
        update();
    });
}

void ShotToolbarButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if ((m_hovered || isDown() || hasFocus()) && isEnabled()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(255, 255, 255, isDown() ? 46 : 26));
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 3, -1, -3), 7, 7);
    }
    QColor ink = isEnabled() ? QColor(245, 245, 247) : QColor(245, 245, 247, 90);
    if (m_showsSuccess) {
        ink = Chrome::linearIndigo().resolved(Appearance::dark);
    }
    QPen pen(ink, 1.5);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    const double size = m_glyphSize * 0.85;
    const QRectF box(QRectF(rect()).center() - QPointF(size / 2, size / 2), QSizeF(size, size));
    drawGlyph(painter, m_showsSuccess ? QStringLiteral("checkmark") : m_symbol, box);
}

void ShotToolbarButton::enterEvent(QEnterEvent* event) {
    m_hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void ShotToolbarButton::leaveEvent(QEvent* event) {
    m_hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}

ShotToolbarView::ShotToolbarView(ShotController& owner, QWidget* parent)
    : QWidget(parent)
    , m_owner(&owner) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 3, 6, 3);
    layout->setSpacing(spacing);

    ShotToolbarButton* copy =
        addButton(QStringLiteral("square.on.square"), L10n::copyImageShortcut(), 18);
    connect(copy, &QAbstractButton::clicked, this, [this] {
        if (m_owner) {
            m_owner->copyImage();
        }
    });
    ShotToolbarButton* drag =
        addButton(QStringLiteral("square.and.arrow.down"), L10n::saveAndDragImage(), 18);
    drag->setObjectName(QStringLiteral("shot.drag"));
    drag->setToolTip(L10n::dragPNGHelp());
    drag->installEventFilter(this);
    connect(drag, &QAbstractButton::clicked, this, [this] {
        if (m_owner) {
            m_owner->saveImage(false);
        }
    });
    ShotToolbarButton* saveMenu = addButton(QStringLiteral("chevron.down"), L10n::uiSaveMenu(), 10);
    connect(saveMenu, &QAbstractButton::clicked, this, [this, saveMenu] {
        if (m_owner) {
            m_owner->saveMenu(saveMenu)->popup(
                saveMenu->mapToGlobal(QPoint(0, saveMenu->height())));
        }
    });
    addDivider();
    ShotToolbarButton* edit =
        addButton(QStringLiteral("pencil"), L10n::editAnnotationsShortcut(), 18);
    connect(edit, &QAbstractButton::clicked, this, [this] {
        if (m_owner) {
            m_owner->edit(false);
        }
    });
    ShotToolbarButton* crop = addButton(QStringLiteral("crop"), L10n::toolCrop(), 18);
    connect(crop, &QAbstractButton::clicked, this, [this] {
        if (m_owner) {
            m_owner->edit(true);
        }
    });
    ShotToolbarButton* text =
        addButton(QStringLiteral("text.viewfinder"), L10n::extractAndTranslate(), 18);
    text->setEnabled(m_owner && m_owner->workspace() && m_owner->workspace()->texts());
    connect(text, &QAbstractButton::clicked, this, [this] {
        if (m_owner) {
            m_owner->extractText();
        }
    });
    addDivider();
    ShotToolbarButton* pin = addButton(QStringLiteral("pin"), L10n::uiReferenceOptions(), 18);
    connect(pin, &QAbstractButton::clicked, this, [this, pin] {
        if (m_owner) {
            m_owner->referenceMenu(pin)->popup(pin->mapToGlobal(QPoint(0, pin->height())));
        }
    });
    ShotToolbarButton* more = addButton(QStringLiteral("ellipsis"), L10n::uiAdvanced(), 18);
    connect(more, &QAbstractButton::clicked, this, [this, more] {
        if (m_owner) {
            m_owner->contextMenu(more, false)->popup(more->mapToGlobal(QPoint(0, more->height())));
        }
    });
    ShotToolbarButton* close =
        addButton(QStringLiteral("xmark"), L10n::closeShotHelpShortcut(), 14);
    connect(close, &QAbstractButton::clicked, this, [this] {
        if (m_owner) {
            m_owner->close();
        }
    });
    // The copy button leads, and the drag button gets its own name above.
    copy->setObjectName(QStringLiteral("shot.square.on.square"));
}

ShotToolbarButton* ShotToolbarView::addButton(const QString& symbol, const QString& label,
                                              double glyphSize) {
    auto* button = new ShotToolbarButton(symbol, label, glyphSize, this);
    button->setObjectName(QStringLiteral("shot.") + symbol);
    static_cast<QHBoxLayout*>(layout())->addWidget(button);
    m_buttons.push_back(button);
    return button;
}

void ShotToolbarView::addDivider() {
    auto* divider = new QWidget(this);
    divider->setFixedSize(1, 14);
    divider->setStyleSheet(QStringLiteral("background: rgba(255,255,255,56);"));
    static_cast<QHBoxLayout*>(layout())->addWidget(divider);
    ++m_dividers;
}

ShotToolbarButton* ShotToolbarView::button(const QString& symbol) const {
    for (ShotToolbarButton* button : m_buttons) {
        if (button->symbol() == symbol) {
            return button;
        }
    }
    return nullptr;
}

int ShotToolbarView::preferredWidth() const {
    int width = 12;
    for (const ShotToolbarButton* button : m_buttons) {
        width += button->sizeHint().width();
    }
    const int views = int(m_buttons.size()) + m_dividers;
    return width + m_dividers + spacing * (views - 1);
}

void ShotToolbarView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(255, 255, 255, 38), 1));
    painter.setBrush(QColor(30, 30, 32, 235));
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
}

void ShotToolbarView::mousePressEvent(QMouseEvent* event) {
    m_moveStart.reset();
    m_moved = false;
    ShotController* owner = m_owner;
    if (!owner || owner->isClosing() || event->button() != Qt::LeftButton) {
        return;
    }
    if (ShotWorkspace* workspace = owner->workspace()) {
        workspace->activate(owner->id());
    }
    if (!owner->pinState().locksFrame) {
        m_moveStart = event->globalPosition();
        const Rect panel = owner->panelFrame();
        m_moveOrigin = {panel.minX(), panel.minY()};
    }
}

void ShotToolbarView::mouseMoveEvent(QMouseEvent* event) {
    ShotController* owner = m_owner;
    if (!m_moveStart || !owner || owner->isClosing() || owner->pinState().locksFrame) {
        return;
    }
    const QPointF delta = event->globalPosition() - *m_moveStart;
    // Screen y grows upward: a drag down lowers the origin.
    owner->panelMovedByUser({m_moveOrigin.x + delta.x(), m_moveOrigin.y - delta.y()});
    m_moved = true;
}

void ShotToolbarView::mouseReleaseEvent(QMouseEvent*) {
    if (ShotController* owner = m_owner; m_moved && owner && !owner->isClosing()) {
        owner->finishUserMove();
    }
    m_moveStart.reset();
    m_moved = false;
}

bool ShotToolbarView::eventFilter(QObject* watched, QEvent* event) {
    // The drag button saves on a click and drags the image out on a drag of three points; the
    // PNG is rendered from the press on.
    auto* drag = qobject_cast<ShotToolbarButton*>(watched);
    ShotController* owner = m_owner;
    if (!drag || !owner || owner->isClosing()) {
        return false;
    }
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        if (owner->isExportingDrag()) {
            return true;
        }
        m_dragButtonDown = static_cast<QMouseEvent*>(event)->globalPosition();
        owner->prepareExportDrag();
        return false;
    case QEvent::MouseMove: {
        if (!m_dragButtonDown) {
            return false;
        }
        const QPointF delta =
            static_cast<QMouseEvent*>(event)->globalPosition() - *m_dragButtonDown;
        if (std::hypot(delta.x(), delta.y()) < 3) {
            return false;
        }
        m_dragButtonDown.reset();
        drag->setDown(false);
        const QPointer<ShotToolbarView> self(this);
        emit exportDragRequested(drag);
        if (self && m_owner) {
            m_owner->cancelExportDragPreparation();
        }
        return true;
    }
    case QEvent::MouseButtonRelease:
        m_dragButtonDown.reset();
        owner->cancelExportDragPreparation();
        return false;
    default:
        return false;
    }
}

} // namespace vistrel
