// The options popover of the capture palette bar.
#include "App/Kit/Chrome/Chrome.h"
#include "App/Kit/Controls/ChromeTextButton.h"
#include "App/Palette/CapturePaletteBar.h"
#include "App/Palette/CapturePaletteController.h"
#include "App/Palette/CapturePaletteOptionsView.h"
#include "App/Palette/CapturePalettePopover.h"
#include "VistrelKit/Palette/CapturePaletteOptions.h"

#include <QApplication>
#include <QKeyEvent>

namespace vistrel {

namespace {

// While the popover is open Escape closes the whole palette and goes no further; every other
// key passes.
class EscapeMonitor final : public QObject {
public:
    explicit EscapeMonitor(CapturePaletteController* controller)
        : m_controller(controller) {
        qApp->installEventFilter(this);
    }

    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::KeyPress ||
            static_cast<QKeyEvent*>(event)->key() != Qt::Key_Escape)
            return false;
        const QPointer<CapturePaletteController> controller = m_controller;
        if (controller && controller->dismissPending() && controller->onCancel)
            controller->onCancel();
        return true;
    }

private:
    QPointer<CapturePaletteController> m_controller;
};

} // namespace

void CapturePaletteBar::openOptions() {
    if (m_popover && m_popover->isVisible()) {
        closeOptions();
        return;
    }
    closeOptions();
    if (!m_controller)
        return;
    m_popover = std::make_unique<CapturePalettePopover>();
    m_popover->setContent(new CapturePaletteOptionsView(
        m_controller->model().configuration(), m_controller->microphoneSupported(),
        [this](int control, std::int64_t value) { optionChanged(control, value); }));
    // Closed by a click outside it, it takes its Escape monitor along.
    connect(m_popover.get(), &CapturePalettePopover::dismissed, this, [this] { closeOptions(); });
    m_optionsKeyMonitor = std::make_unique<EscapeMonitor>(m_controller.data());
    m_popover->showAbove(m_options);
    if (chromeChanged)
        chromeChanged();
}

void CapturePaletteBar::closeOptions() {
    if (CapturePalettePopover* popover = m_popover.release()) {
        popover->disconnect(this);
        popover->hide();
        // Its own control may be the sender of the change that closes it.
        popover->deleteLater();
    }
    if (chromeChanged)
        chromeChanged();
    m_optionsKeyMonitor.reset();
}

void CapturePaletteBar::optionChanged(int control, std::int64_t value) {
    if (!m_controller)
        return;
    const auto changed =
        CapturePaletteOptions::applied(m_controller->model().configuration(), control, value);
    if (!changed)
        return;
    m_controller->configure(*changed);
    if (control == int(CapturePaletteOptions::Control::size) && m_popover &&
        m_popover->isVisible()) {
        m_popover->setContent(new CapturePaletteOptionsView(
            m_controller->model().configuration(), m_controller->microphoneSupported(),
            [this](int control, std::int64_t value) { optionChanged(control, value); }));
        m_popover->showAbove(m_options);
    }
}

bool CapturePaletteBar::ownsOptionsWindow(const QWidget* window) const {
    return m_popover && m_popover->isVisible() && m_popover.get() == window;
}

bool CapturePaletteBar::optionsContain(QPointF point, const QWidget* view) const {
    if (!m_popover || !m_popover->isVisible() || !view || !view->window())
        return false;
    const QPoint global = view->mapToGlobal(point.toPoint());
    return m_popover->frameGeometry().contains(global);
}

} // namespace vistrel
