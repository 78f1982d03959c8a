#include "App/Palette/ClipboardCaptureConfirmation.h"

#include "App/Kit/Chrome/Chrome.h"
#include "App/Kit/Chrome/ChromeColor.h"
#include "App/Kit/Controls/PreferencesUI.h"
#include "App/Palette/EffectWindows.h"
#include "VistrelKit/Foundation/ScreenSpace.h"
#include "VistrelKit/Localisation/L10n.h"
#include "VistrelKit/Runtime/Cancellation.h"
#include "VistrelKit/Runtime/SystemClock.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>
#include <chrono>

namespace vistrel {

namespace {

ScreenSpace screenSpace() {
    const QScreen* primary = QGuiApplication::primaryScreen();
    return ScreenSpace(primary ? QRectF(primary->geometry()) : QRectF());
}

// Each screen's frame and visible frame, y up, in the system's order.
std::vector<std::pair<Rect, Rect>> screenFrames() {
    const ScreenSpace space = screenSpace();
    std::vector<std::pair<Rect, Rect>> frames;
    for (const QScreen* screen : QGuiApplication::screens())
        frames.emplace_back(space.fromQt(QRectF(screen->geometry())),
                            space.fromQt(QRectF(screen->availableGeometry())));
    return frames;
}

QWidget* makeCard() {
    QWidget* window = EffectWindows::informing();
    // Opaque: without a compositing manager a translucent window shows black.
    QPalette surface = window->palette();
    surface.setColor(QPalette::Window, Chrome::surface().resolved());
    window->setPalette(surface);
    window->setAutoFillBackground(true);
    auto* label = new QLabel(QStringLiteral("✓ ") + L10n::clipboardCaptureCopied());
    QFont font = label->font();
    font.setPixelSize(13);
    label->setFont(font);
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet(
        QStringLiteral("color: %1").arg(Chrome::text().resolved().name(QColor::HexArgb)));
    QWidget* card = PreferencesUI::card({label}, 9);
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(card);
    // The whole text on one line, however long its translation.
    const Size least = ClipboardCaptureConfirmation::cardSize;
    window->setFixedSize(std::max(int(least.width), label->sizeHint().width() + 18),
                         std::max(int(least.height), label->sizeHint().height() + 18));
    return window;
}

} // namespace

ClipboardCaptureConfirmation::ClipboardCaptureConfirmation(Clock* clock)
    : m_clock(clock ? *clock : ContinuousClock::shared()) {
}

ClipboardCaptureConfirmation::~ClipboardCaptureConfirmation() {
    delete m_card.data();
}

Rect ClipboardCaptureConfirmation::frame(Point point,
                                         const std::vector<std::pair<Rect, Rect>>& screenFrames,
                                         Size size) {
    Rect area(point.x, point.y, 200, 100);
    for (const auto& [frame, visible] : screenFrames)
        if (frame.contains(point)) {
            area = visible;
            break;
        }
    // The upper and right limits win over the lower and left ones.
    // The card's top 8 points below the point and 12 points right of it.
    const double x = std::min(std::max(point.x + 12, area.minX()), area.maxX() - size.width);
    const double y =
        std::min(std::max(point.y - 8 - size.height, area.minY()), area.maxY() - size.height);
    return Rect(x, y, size.width, size.height);
}

void ClipboardCaptureConfirmation::show(Point point) {
    if (m_dismissal)
        m_dismissal->cancel();
    m_dismissal.reset();
    delete m_card.data();

    m_card = makeCard();
    const Size size{double(m_card->width()), double(m_card->height())};
    m_card->setGeometry(screenSpace().toQt(frame(point, screenFrames(), size)).toRect());
    m_card->show();
    Chrome::announce(L10n::clipboardCaptureCopied());
    m_dismissal = m_tasks.spawn(dismiss(m_card, m_clock.now() + std::chrono::milliseconds(900)));
}

Task<void> ClipboardCaptureConfirmation::dismiss(QPointer<QWidget> card, Nanoseconds deadline) {
    // A task cancelled before it began may begin after its owner has gone.
    checkCancellation();
    co_await m_clock.sleepUntil(deadline);
    delete card.data();
}

} // namespace vistrel
