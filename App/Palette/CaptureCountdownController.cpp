#include "App/Palette/CaptureCountdownController.h"

#include "App/Kit/Chrome/Chrome.h"
#include "App/Kit/Chrome/ChromeColor.h"
#include "App/Kit/Chrome/ChromeEnvironment.h"
#include "App/Kit/Chrome/ChromeFont.h"
#include "App/Kit/Chrome/ChromeSurfaceView.h"
#include "App/Kit/Chrome/ChromeWindowShape.h"
#include "App/Kit/Controls/ChromeTextButton.h"
#include "App/Palette/EffectWindows.h"
#include "VistrelKit/Localisation/L10n.h"

#include <QCursor>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>

namespace vistrel {

namespace {

constexpr QSize barSize(280, 48);
// The bar's bottom edge stands this far above the bottom of the visible area.
constexpr int bottomGap = 40;

// Escape in the bar cancels, as its button does.
class EscapeCancels final : public QObject {
public:
    EscapeCancels(QWidget* bar, std::function<void()> cancel)
        : QObject(bar)
        , m_cancel(std::move(cancel)) {
        bar->installEventFilter(this);
    }

    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::KeyPress ||
            static_cast<QKeyEvent*>(event)->key() != Qt::Key_Escape)
            return false;
        m_cancel();
        return true;
    }

private:
    std::function<void()> m_cancel;
};

QScreen* screenUnderPointer() {
    const QPoint pointer = QCursor::pos();
    for (QScreen* screen : QGuiApplication::screens())
        if (screen->geometry().contains(pointer))
            return screen;
    return QGuiApplication::primaryScreen();
}

} // namespace

CaptureCountdownController::CaptureCountdownController() = default;

CaptureCountdownController::~CaptureCountdownController() {
    delete m_panel.data();
}

void CaptureCountdownController::makeBar() {
    m_panel = EffectWindows::tool();
    m_panel->setAttribute(Qt::WA_TranslucentBackground);
    m_panel->setFixedSize(barSize);
    // Dark like the capture palette it follows.
    ChromeEnvironment::pinAppearance(m_panel, Appearance::dark);
    ChromeWindowShape::round(m_panel, 10);
    auto* surface = new ChromeSurfaceView(ChromeSurfaceView::Kind::floatingBar, m_panel);
    surface->setGeometry(QRect(QPoint(), barSize));

    m_label = new QLabel(surface);
    m_label->setObjectName(QStringLiteral("capture.delay.remaining"));
    // Digits of one width, so that the text does not shift as it counts.
    m_label->setFont(ChromeFont::tabularDigits(12, QFont::Medium));
    m_label->setStyleSheet(
        QStringLiteral("color: %1").arg(Chrome::text().resolved(m_panel).name(QColor::HexArgb)));

    auto* cancel = new ChromeTextButton(L10n::cancel(), surface);
    cancel->setObjectName(QStringLiteral("capture.delay.cancel"));
    const QPointer<CaptureCountdownController> self(this);
    const auto cancelled = [self] {
        if (self && self->onCancel)
            self->onCancel();
    };
    connect(cancel, &QAbstractButton::clicked, this, cancelled);
    new EscapeCancels(m_panel, cancelled);

    auto* row = new QHBoxLayout(surface);
    row->setContentsMargins(12, 0, 12, 0);
    row->setSpacing(10);
    row->addWidget(m_label);
    row->addStretch();
    row->addWidget(cancel);
}

void CaptureCountdownController::update(std::optional<int> remaining) {
    if (ChromeEnvironment::shared().isInterfaceProhibited())
        return;
    if (!remaining) {
        m_isRunning = false;
        if (m_panel && m_panel->isVisible()) {
            m_panel->hide();
            QGuiApplication::sync();
        }
        return;
    }
    if (!m_panel)
        makeBar();
    m_label->setText(L10n::capturePaletteCountdown(*remaining));
    if (!m_isRunning) {
        if (const QScreen* screen = screenUnderPointer()) {
            const QRect visible = screen->availableGeometry();
            m_panel->move(visible.center().x() + 1 - barSize.width() / 2,
                          visible.bottom() + 1 - bottomGap - barSize.height());
        }
        m_panel->show();
    }
    m_isRunning = true;
}

} // namespace vistrel
