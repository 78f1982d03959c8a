// Construction, placement, showing, refresh, the status line and the keys.

#include "App/Clips/Window/ClipWindowController.h"

#include "App/Clips/ClipError.h"
#include "App/Clips/ClipWorkspace.h"
#include "App/Clips/Window/ClipDragButton.h"
#include "App/Clips/Window/ClipOutputStatus.h"
#include "App/Clips/Window/ClipPanel.h"
#include "App/Clips/Window/ClipSecondsField.h"
#include "App/Clips/Window/ClipTrimTrack.h"
#include "App/Clips/Window/ClipWindowGeometry.h"
#include "App/Kit/Chrome/Chrome.h"
#include "App/Kit/Chrome/ChromeSurfaceView.h"
#include "App/Kit/Controls/ChromeButton.h"
#include "App/Kit/Controls/ChromeTextButton.h"
#include "App/Kit/Controls/KeyboardPopUpButton.h"
#include "App/Kit/Keyboard/CommandKey.h"
#include "App/Kit/Pictures/SymbolImage.h"
#include "App/Shot/ShotScreens.h"
#include "App/Shot/ShotWorkspace.h"
#include "VistrelKit/Keyboard/KeyModifiers.h"
#include "VistrelKit/Keyboard/KeyPosition.h"
#include "VistrelKit/Localisation/L10n.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>
#include <QWindow>

#include <cmath>

namespace vistrel {

ClipWindowController::ClipWindowController(ClipControllerRequest request,
                                           ClipWindowServices services)
    : m_session(request.snapshot.document, request.snapshot.sourceURL)
    , m_lease(std::move(request.lease))
    , m_workspace(request.workspace)
    , m_services(std::move(services))
    , m_panel(makePanel())
    , m_preview(m_services.makePlayer(*m_panel),
                {.range = [this] { return playbackRange(); },
                 .isVisible = [this] { return m_panel->isVisible(); },
                 .isKey = [this] { return m_panel->isActiveWindow(); },
                 .playhead =
                     [this](ClipTime time) {
                         if (isTrimRowVisible())
                             m_views.trimTrack->setPlayhead(time.seconds());
                     }})
    , m_views(ClipWindowViews::build(*m_panel, m_preview.player().view())) {
    const ClipDocument& document = m_session.document();
    m_panel->setWindowTitle(document.title);
    const Size content = ClipWindowGeometry::contentSize(document.pixelSize);
    m_panel->resize(int(std::lround(content.width)), int(std::lround(content.height)));
    m_views.trimTrack->setDuration(document.duration.seconds());
    wireControls();
    place(request.center);
    refresh();
    if (request.showPreview)
        enablePreview();
}

ClipWindowController::~ClipWindowController() {
    m_tasks.cancel();
    // The window goes first, while everything its controls call on is still here.
    m_panel.reset();
}

std::unique_ptr<ClipPanel> ClipWindowController::makePanel() {
    ClipPanel::Handlers handlers;
    handlers.commandKey = [this](const QKeyEvent& event) { return commandKey(event); };
    handlers.space = [this] { togglePlayback(); };
    handlers.escape = [this] { cancelOperation(); };
    handlers.close = [this] { requestClose(); };
    handlers.activated = [this] {
        handOverFocus();
        setToolbarVisible(true);
    };
    return std::make_unique<ClipPanel>(std::move(handlers));
}

void ClipWindowController::wireControls() {
    connect(m_views.playButton, &QAbstractButton::clicked, this, [this] { togglePlayback(); });
    connect(m_views.trimButton, &QAbstractButton::clicked, this, [this] { toggleTrim(); });
    connect(m_views.format, &QComboBox::activated, this, [this] { formatChanged(); });
    connect(m_views.saveButton, &QAbstractButton::clicked, this, [this] { save(false); });
    connect(m_views.closeButton, &QAbstractButton::clicked, this, [this] { requestClose(); });
    connect(m_views.startField, &QLineEdit::editingFinished, this, [this] { previewRange(); });
    connect(m_views.endField, &QLineEdit::editingFinished, this, [this] { previewRange(); });
    connect(m_views.apply, &QAbstractButton::clicked, this, [this] { applyRange(); });
    connect(m_views.cancel, &QAbstractButton::clicked, this, [this] { cancelTrim(); });
    connect(m_views.cancelOutput, &QAbstractButton::clicked, this, [this] { cancelExport(); });
    m_views.saveButton->onDragBegan = [this] { return beginDragOut(); };
    QPointer<ClipWindowController> self(this);
    m_views.trimTrack->onChange = [self](double start, double end, bool isStart) {
        if (self)
            self->trimTrackChanged(start, end, isStart);
    };
}

// Centred on the point where the clip was recorded, inside that screen's visible frame; else
// centred on the primary screen.
void ClipWindowController::place(std::optional<Point> center) {
    const ScreenSpace space = ShotScreens::space();
    const QSize frameSize = m_panel->frameGeometry().size();
    if (center) {
        std::vector<std::pair<Rect, Rect>> screens;
        for (const QScreen* screen : QGuiApplication::screens())
            screens.emplace_back(space.fromQt(QRectF(screen->geometry())),
                                 space.fromQt(QRectF(screen->availableGeometry())));
        if (const auto frame = ClipWindowGeometry::frameNear(
                Size{double(frameSize.width()), double(frameSize.height())}, *center, screens)) {
            const QRectF placed = space.toQt(*frame);
            m_panel->move(placed.topLeft().toPoint());
            return;
        }
    }
    Chrome::center(m_panel.get(), QGuiApplication::primaryScreen());
}

QWidget* ClipWindowController::window() const {
    return m_panel.get();
}

void ClipWindowController::show() {
    enablePreview();
    handOverFocus();
    m_panel->show();
    m_panel->raise();
    m_panel->activateWindow();
    setToolbarVisible(true);
}

void ClipWindowController::enablePreview() {
    if (m_preview.enable(m_session.sourceURL()))
        refresh();
}

void ClipWindowController::handOverFocus() {
    if (m_workspace && m_services.images)
        m_services.images->deactivateActiveShot();
}

void ClipWindowController::setToolbarVisible(bool visible) {
    // The surface keeps its place while hidden, so the window keeps its layout.
    m_views.bar->setVisible(visible);
    m_views.toolbarSurface->setVisible(visible);
}

bool ClipWindowController::isToolbarVisible() const {
    return !m_views.toolbarSurface->isHidden();
}

void ClipWindowController::pausePlayback() {
    m_preview.stop();
    updatePlayButton();
}

void ClipWindowController::refresh() {
    const ClipRange& range = m_session.document().range;
    if (!isTrimRowVisible()) {
        m_views.startField->setSeconds(range.start.seconds());
        m_views.endField->setSeconds(range.end.seconds());
    }
    refreshOutputGuidance();
    m_preview.seek(range.start);
    updatePlayButton();
}

void ClipWindowController::updatePlayButton() {
    const bool playing = m_preview.wantsPlayback();
    const QString& label = playing ? L10n::clipPause() : L10n::clipPlay();
    m_views.playButton->setImage(
        SymbolImage::named(playing ? QStringLiteral("pause.fill") : QStringLiteral("play.fill")));
    m_views.playButton->setToolTip(label);
    m_views.playButton->setAccessibleName(label);
}

void ClipWindowController::refreshOutputGuidance() {
    const ClipDocument& document = m_session.document();
    const ClipExportOptions selected = options(selectedChoice());
    if (m_completedOutput && m_completedOutput->document == document &&
        m_completedOutput->options == selected) {
        setStatus(ClipOutputStatus::saved(m_completedOutput->bytes));
        return;
    }
    const auto guidance = ClipOutputStatus::guidance(document, selected);
    if (!guidance)
        return;
    setStatus(*guidance);
    m_views.format->setToolTip(*guidance);
}

void ClipWindowController::setStatus(const QString& text) {
    m_views.status->setText(text);
    m_views.status->setToolTip(text);
}

void ClipWindowController::showError(const ClipError& error) {
    setStatus(error.description());
}

ClipOutputChoice ClipWindowController::selectedChoice() const {
    return clipOutputChoice(m_views.format->currentIndex()).value_or(ClipOutputChoice::mp4);
}

// While the user trims, the range being edited plays when it reads as one.
ClipRange ClipWindowController::playbackRange() const {
    if (isTrimRowVisible()) {
        try {
            return draftRange();
        } catch (const ClipError&) {
        }
    }
    return m_session.document().range;
}

void ClipWindowController::togglePlayback() {
    m_preview.toggle();
    updatePlayButton();
}

// Ctrl shortcuts of the window, before any control sees the key; Alt and Super combinations
// are left to the rest of the application.
bool ClipWindowController::commandKey(const QKeyEvent& event) {
    const KeyModifiers modifiers = KeyModifiers::fromQt(event.modifiers());
    if (!modifiers.command || modifiers.option || modifiers.control)
        return false;
    if (const auto position = KeyPosition::fromEvent(event);
        position && position->virtualKeyCode == VirtualKey::grave) {
        if (m_workspace && m_services.images)
            m_services.images->cycleShot(modifiers.shift);
        return true;
    }
    const std::optional<QString> letter = CommandKey::letter(event);
    if (!letter)
        return false;
    if (*letter == u"z") {
        if (modifiers.shift)
            redo();
        else
            undo();
        return true;
    }
    if (modifiers.shift)
        return false;
    if (*letter == u"s") {
        save(false);
        return true;
    }
    if (*letter == u"w") {
        requestClose();
        return true;
    }
    return false;
}

// Undo and redo first settle the window: a forced output choice goes back and the trim row
// closes, also when there is nothing to undo.
void ClipWindowController::undo() {
    if (m_closing)
        return;
    restoreFormatBeforeTrim();
    setTrimVisible(false);
    refresh();
    m_session.undo();
}

void ClipWindowController::redo() {
    if (m_closing)
        return;
    restoreFormatBeforeTrim();
    setTrimVisible(false);
    refresh();
    m_session.redo();
}

bool ClipWindowController::hasAttachedSheet() const {
    return m_saveDialog && m_saveDialog->isVisible();
}

} // namespace vistrel
