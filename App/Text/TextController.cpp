#include "App/Text/TextController.h"

#include "App/Shot/ImagePanel.h"
#include "App/Shot/ShotScreens.h"
#include "App/Text/ShotTextWindow.h"
#include "App/Text/SourceTextView.h"
#include "App/Text/Translation/SystemTranslationController.h"
#include "VistrelKit/Localisation/L10n.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLayout>
#include <QMessageBox>
#include <QScreen>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextLayout>

namespace vistrel {

namespace {

TextRecognitionLanguages offeredLanguages() {
    auto installed = TextRecognitionLanguages::installed(QLocale(L10n::language()));
    if (installed)
        return std::move(installed).value();
    return TextRecognitionLanguages({}, QLocale());
}

} // namespace

bool TextController::PreviewRequest::operator==(const PreviewRequest& other) const {
    return TextRecognitionIdentity(snapshot).matchesImageContent(other.snapshot);
}

TextController::TextController(ShotController& shot, const RenderSnapshot& snapshot,
                               bool syntheticPreview)
    : m_languages(offeredLanguages())
    , m_shot(&shot)
    , m_translation(std::make_unique<SystemTranslationController>(
          SystemTranslationController::Services{{}, {}, [this] { return pasteboard(); }}))
    , m_isSyntheticPreview(syntheticPreview)
    , m_imageIdentity(snapshot) {
    m_window = std::make_unique<ShotTextWindow>();
    m_window->setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                             Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                             Qt::WindowCloseButtonHint);
    m_window->textController = this;
    m_window->resize(contentSize);
    m_window->setMinimumSize(minimumContentSize);
    m_window->setAutoFillBackground(true);
    makeControls();
    configureUI(*m_window);
    placeTranslationView();
    updateImage(snapshot);
    if (!syntheticPreview)
        placeWindow();
}

TextController::~TextController() {
    cancelRequest();
    if (m_replacementAlert)
        m_replacementAlert->deleteLater();
    m_window->textController = nullptr;
}

void TextController::setTranslation(std::unique_ptr<TextTranslationPanel> translation) {
    m_translation = std::move(translation);
    placeTranslationView();
    updateTranslationSource();
}

void TextController::placeTranslationView() {
    QWidget* view = m_translation->view();
    m_translationDivider->setVisible(view != nullptr);
    if (view) {
        view->setParent(m_translationSlot);
        m_translationSlot->layout()->addWidget(view);
    }
    m_translationSlot->setVisible(view != nullptr);
}

bool TextController::isShownOnScreen() const {
    return m_window && m_window->isVisible() && !m_window->isMinimized();
}

bool TextController::countsAsVisible() const {
    return isShownOnScreen() || m_functionalSessionOpen;
}

const QWidget* TextController::textWindow() const {
    return m_window.get();
}

bool TextController::hasMarkedText() const {
    return m_textView->hasMarkedText();
}

bool TextController::firstResponderHasMarkedText() const {
    QWidget* focus = m_window->focusWidget();
    QTextCursor cursor;
    if (auto* plain = qobject_cast<QPlainTextEdit*>(focus))
        cursor = plain->textCursor();
    else if (auto* rich = qobject_cast<QTextEdit*>(focus))
        cursor = rich->textCursor();
    else
        return false;
    const QTextLayout* layout = cursor.block().layout();
    return layout && !layout->preeditAreaText().isEmpty();
}

void TextController::beep() const {
    if (!m_functionalProbeEnabled)
        QApplication::beep();
}

bool TextController::isShotRegistered() const {
    ShotController* shot = m_shot;
    ShotWorkspace* workspace = shot ? shot->workspace() : nullptr;
    return workspace && workspace->shot(shot->id()) == shot;
}

void TextController::placeWindow() {
    ShotController* shot = m_shot;
    if (!m_window || !shot)
        return;
    QScreen* screen = shot->panel()->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const ScreenSpace space = ShotScreens::space();
    const QRect frame = m_window->frameGeometry();
    DisplayGeometry::CompanionPlacement placement;
    placement.size = {double(frame.width()), double(frame.height())};
    placement.anchor = shot->panelFrame();
    placement.visibleFrame = space.fromQt(QRectF(screen->availableGeometry()));
    if (m_hasPlacedWindow)
        placement.preferred = space.fromQt(QRectF(frame)).origin;
    placement.gap = placementGap;
    const QRect placed = space.toQt(DisplayGeometry::companionFrame(placement)).toRect();
    // The frame's decorations stay outside the content: move the frame, size the content.
    const QSize decorations = frame.size() - m_window->size();
    m_window->move(placed.topLeft());
    m_window->resize(placed.size() - decorations);
    m_hasPlacedWindow = true;
}

void TextController::show(const RenderSnapshot& snapshot) {
    ShotController* shot = m_shot;
    if (m_isSyntheticPreview || m_functionalProbeEnabled || !shot || shot->isClosing())
        return;
    updateImage(snapshot);
    if (!m_window)
        return;
    if (!isShownOnScreen())
        placeWindow();
    if (m_window->isMinimized())
        m_window->showNormal();
    else
        m_window->show();
    m_window->raise();
    m_window->activateWindow();
    updateTranslationSource();
    startRegionPreview(snapshot);
    if (!m_hasRequested)
        restoreStoredOrRecognize(snapshot);
}

void TextController::cancelOperation() {
    ShotController* shot = m_shot;
    if (!shot || shot->isClosing())
        return;
    if (m_replacementAlert && m_replacementAlert->isVisible())
        return;
    if (hasMarkedText() || firstResponderHasMarkedText())
        return;
    if (m_request) {
        cancelAction();
        return;
    }
    if (!m_translation->isBusy() && !m_translation->isSystemPresented()) {
        windowShouldClose();
        return;
    }
    m_translation->discardWorkAndResult();
    m_translation->setStatus(L10n::translationCancelled());
}

void TextController::cancelAction() {
    if (!m_request)
        return;
    cancelRequest();
    m_phase = {Phase::Kind::cancelled};
    m_feedback.reset();
    updateControls();
    updateTranslationSource();
}

void TextController::windowShouldClose() {
    if (!prepareToTerminate())
        return;
    m_translation->close();
    m_functionalSessionOpen = false;
    m_window->hide();
}

void TextController::windowDidBecomeKey() {
    ShotController* shot = m_shot;
    if (!shot)
        return;
    if (ShotWorkspace* workspace = shot->workspace())
        workspace->activateOwnedTextWindow(shot->id());
    updateTranslationSource();
}

bool TextController::prepareToTerminate() {
    if (m_storageIsBusy)
        return false;
    if (hasMarkedText()) {
        beep();
        return false;
    }
    if (m_request) {
        cancelRequest();
        m_phase = {Phase::Kind::cancelled};
        m_feedback.reset();
        updateControls();
    }
    const QPointer<QMessageBox> alert = m_replacementAlert;
    m_replacementPrompt.reset();
    m_replacementAlert.clear();
    if (m_regionPreparation)
        m_regionPreparation->cancel();
    m_translation->cancelWorkPreservingSource();
    if (alert) {
        alert->done(QMessageBox::Cancel);
        alert->hide();
        alert->deleteLater();
    }
    return true;
}

void TextController::closeForShot() {
    if (prepareToTerminate()) {
        m_translation->close();
        m_functionalSessionOpen = false;
        m_window->hide();
    }
    m_window->textController = nullptr;
    m_window->close();
    m_shot.clear();
}

} // namespace vistrel
