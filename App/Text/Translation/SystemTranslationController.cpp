#include "App/Text/Translation/SystemTranslationController.h"

#include "App/Kit/Chrome/ChromeEnvironment.h"
#include "App/Text/Translation/SystemTranslationView.h"
#include "Platform/Translation/UnavailableTranslationService.h"

#include <QApplication>

namespace vistrel {

SystemTranslationController::SystemTranslationController(Services services)
    : m_state(std::make_unique<SystemTranslationState>(std::move(services.recognizer),
                                                       std::move(services.pasteboard))) {
    std::shared_ptr<TranslationService> translation =
        services.translation ? std::move(services.translation)
                             : std::make_shared<UnavailableTranslationService>();
    m_view = new SystemTranslationView(*m_state, std::move(translation));
    m_view->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

SystemTranslationController::~SystemTranslationController() {
    // The view shows the state, so it goes first, from the window's layout too.
    delete m_view.data();
}

SystemTranslationView* SystemTranslationController::panelView() const {
    return m_view;
}

QWidget* SystemTranslationController::view() {
    return m_view;
}

void SystemTranslationController::updateSource(const QString& text, bool isValid) {
    m_state->updateSource(text, isValid);
}

void SystemTranslationController::invalidate() {
    m_state->invalidate();
}

void SystemTranslationController::cancelWorkPreservingSource() {
    m_state->cancelWorkPreservingSource();
}

void SystemTranslationController::discardWorkAndResult() {
    m_state->discardWorkAndResult();
}

void SystemTranslationController::close() {
    m_state->close();
}

bool SystemTranslationController::isBusy() const {
    return m_state->isBusy();
}

bool SystemTranslationController::isSystemPresented() const {
    return m_state->systemPresented();
}

bool SystemTranslationController::canCopyResult() const {
    return m_state->canCopyResult();
}

void SystemTranslationController::setStatus(std::optional<QString> status) {
    m_state->setStatus(std::move(status));
}

void SystemTranslationController::configureOffscreenPreview(TextPreviewFixture fixture,
                                                            const QString& source,
                                                            const QString& translated) {
    m_state->configureOffscreenPreview(fixture, source, translated);
}

void SystemTranslationController::requireOffscreenPreview() {
    // X11 has no activation policy of its own: a prohibited interface stands for it, and with
    // no window visible the application cannot be the active one.
    bool shown = false;
    for (const QWidget* window : QApplication::topLevelWidgets())
        shown = shown || window->isVisible();
    if (!qApp || !ChromeEnvironment::shared().isInterfaceProhibited() || shown)
        qFatal("Off-screen translation work ran where windows can be seen");
}

} // namespace vistrel
