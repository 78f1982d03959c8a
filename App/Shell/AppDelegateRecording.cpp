// Recording, scrolling, palette and composition commands, and the recorder's and updater's
// indicators.

#include "App/Shell/AppDelegate.h"

#include "App/Shortcuts/RecordingStopShortcut.h"
#include "App/Sound/ProductFeedback.h"
#include "Platform/HotKeys/XcbRecordingStopRegistry.h"

#include "VistrelKit/Foundation/UserDefaults.h"
#include "VistrelKit/Localisation/L10n.h"
#include "VistrelKit/Runtime/Cancellation.h"

#include <QApplication>
#include <QWidget>

namespace vistrel {

namespace {

using Request = ShellCaptureService::Request;

Request selectionRequest(bool forClip, bool forScroll, int delaySeconds, bool allowsIntentSwitch,
                         ShellCapturePalette* palette) {
    Request request;
    request.mode = ShellCaptureService::Mode::region;
    request.forClip = forClip;
    request.forScroll = forScroll;
    request.delaySeconds = delaySeconds;
    request.allowsIntentSwitch = allowsIntentSwitch;
    request.palette = palette;
    return request;
}

// What a palette recording records; the palette's own settings when it carries them.
ClipRecordingOptions recordingOptions(const ShellCapturePalette::Configuration& configuration) {
    ClipRecordingOptions options;
    options.microphone = configuration.microphone;
    options.showsCursor = configuration.showsPointer;
    options.delaySeconds = int(configuration.delay);
    options.configuration = configuration.recording.value_or(RecordingConfiguration{});
    return options;
}

constexpr std::size_t combinedShotsLimit = 64;

// A finished composition becomes a stored shot, unless quitting has begun.
Task<void> presentComposition(QPointer<AppDelegate> self, RenderSnapshot snapshot) {
    if (!self || self->isTerminating())
        throw CancellationError();
    co_await self->workspace()->presentCompletedComposition(std::move(snapshot));
}

} // namespace

// Busy tests shared with the still-capture gate.

bool AppDelegate::scrollCaptureBusy() const {
    return m_scrollCapture && m_scrollCapture->isBusy();
}

bool AppDelegate::recorderBusy() const {
    return m_clips && m_clips->recorder().isBusy();
}

bool AppDelegate::recordingMayBeActive() const {
    if (!m_clips)
        return false;
    const ShellRecorder& recorder = m_clips->recorder();
    switch (recorder.phase()) {
    case ShellRecorder::Phase::starting:
    case ShellRecorder::Phase::recording:
        return true;
    case ShellRecorder::Phase::blocked:
        return recorder.captureMayBeActive();
    default:
        return false;
    }
}

bool AppDelegate::paletteDispatching() const {
    return m_capturePalette && m_capturePalette->isDispatching();
}

void AppDelegate::buildRecording() {
    if (m_makeScrollCapture)
        m_scrollCapture = m_makeScrollCapture();
    if (!m_makeClips)
        return;
    m_clips = m_makeClips(*m_workspace);
    if (!m_clips)
        return;
    wireClips();
    // Before the recorder can be armed: recovery lists the staging folder now and leaves alone
    // whatever a new recording writes there.
    m_clips->recoverStaging();
    QPointer<AppDelegate> self(this);
    m_clips->recorder().onStateChange = [self] {
        if (self)
            self->recordingStateChanged();
    };
    // The recorded system audio would hear the cues, also while a stopping capture drains.
    ProductFeedback::silenceWhile([self] {
        return self && self->m_clips &&
               (self->recordingMayBeActive() || self->m_clips->recorder().captureMayBeActive());
    });
    m_capture->callbacks.onClipTarget = [self](const ClipCaptureTarget& target) {
        if (self)
            self->recordingTargetChosen(target);
    };
}

void AppDelegate::wireClips() {
    QPointer<AppDelegate> self(this);
    m_clips->onError = [self](const QString& message) {
        if (self)
            self->showWorkspaceError(message);
    };
    m_clips->onOutputFailure = [self](const QString& message) {
        if (self)
            self->collectOutputFailure(message);
    };
    // The library changed: storage maintenance looks at it again, and the library window
    // lists it again.
    m_clips->changed = [self] {
        if (!self || self->m_terminating)
            return;
        self->m_workspace->enqueueAutomaticStorage();
        if (self->m_library)
            self->m_library->libraryChanged();
    };
}

// Options that came with the request (the palette's) start the recording at once; without
// them the recorder is only armed and the user starts it from its panel.
void AppDelegate::recordingTargetChosen(const ClipCaptureTarget& target) {
    const std::optional<ClipRecordingOptions> pending =
        std::exchange(m_pendingRecordingOptions, std::nullopt);
    if (!m_clips || m_terminating)
        return;
    ShellRecorder& recorder = m_clips->recorder();
    // An earlier recording has not settled: its panel says why nothing new starts.
    if (m_clips->hasUnresolvedSession() || recorder.isBusy()) {
        recorder.bringPanelForward();
        return;
    }
    recorder.prepare(target, pending.value_or(defaultRecordingOptions(target)));
    if (pending)
        recorder.start();
}

ClipRecordingOptions AppDelegate::defaultRecordingOptions(const ClipCaptureTarget& target) const {
    ClipRecordingOptions options;
    options.microphone =
        m_defaults &&
        m_defaults->boolValue(QStringLiteral("clipMicrophoneEnabled")).value_or(false);
    options.showsCursor =
        !m_defaults || m_defaults->boolValue(QStringLiteral("clipShowsCursor")).value_or(true);
    options.delaySeconds = target.delaySeconds;
    options.configuration = RecordingConfiguration{};
    return options;
}

// Focus moves to the selection: remember where it was and leave no shot active.
void AppDelegate::prepareSelection() {
    m_captureReturnID = m_workspace->activeID();
    m_workspace->rememberPriorApp();
    m_workspace->clearActive();
    if (m_setupWindow)
        m_setupWindow->hide();
}

void AppDelegate::startScrollCapture(int delaySeconds) {
    if (m_terminating || m_capture->isWorking() || scrollCaptureBusy() || recorderBusy() ||
        paletteDispatching())
        return;
    m_pendingRecordingOptions.reset();
    prepareSelection();
    m_capture->start(selectionRequest(false, true, delaySeconds, true, nullptr));
}

void AppDelegate::captureClip() {
    if (m_terminating || m_capture->isWorking() || scrollCaptureBusy() || !m_clips ||
        recorderBusy())
        return;
    if (m_clips->hasUnresolvedSession()) {
        m_clips->recorder().bringPanelForward();
        return;
    }
    prepareSelection();
    m_capture->start(selectionRequest(true, false, 0, true, nullptr));
}

void AppDelegate::stopClip() {
    if (m_clips)
        m_clips->recorder().stop();
}

void AppDelegate::showCapturePalette() {
    if (m_terminating || scrollCaptureBusy())
        return;
    if (recorderBusy()) {
        m_clips->recorder().bringPanelForward();
        return;
    }
    if (m_capture->isWorking() || !m_makeCapturePalette)
        return;
    m_workspace->rememberPriorApp();
    if (!m_capturePalette) {
        m_capturePalette = m_makeCapturePalette();
        if (!m_capturePalette)
            return;
        installPaletteCallbacks(*m_capturePalette);
    }
    m_capturePalette->show(true);
}

// A recording needs the recorder to take its target, a scrolling capture its controller.
bool AppDelegate::offersPaletteMode(ShellCapturePalette::Mode mode) const {
    if (CapturePalette::isRecording(mode))
        return m_clips && m_capture->callbacks.onClipTarget;
    if (mode == ShellCapturePalette::Mode::scroll)
        return m_scrollCapture && m_capture->callbacks.onScrollTarget;
    return true;
}

void AppDelegate::installPaletteCallbacks(ShellCapturePalette& palette) {
    QPointer<AppDelegate> self(this);
    auto& callbacks = palette.callbacks;
    callbacks.isApplicationBusy = [self] {
        return !self || self->m_terminating || self->scrollCaptureBusy() || self->recorderBusy();
    };
    callbacks.offersMode = [self](ShellCapturePalette::Mode mode) {
        return self && self->offersPaletteMode(mode);
    };
    callbacks.allowsExecution = [self] { return bool(self); };
    callbacks.onPresent = [self] {
        if (!self || !self->m_capturePalette)
            return;
        self->m_pendingRecordingOptions.reset();
        self->m_clipboardCaptureRequested = false;
        self->prepareSelection();
        self->m_capture->start(
            selectionRequest(false, false, 0, false, self->m_capturePalette.get()));
    };
    callbacks.onExecute = [self](const ShellCapturePalette::Configuration& configuration) {
        if (!self)
            return;
        self->m_pendingRecordingOptions =
            CapturePalette::isRecording(configuration.mode)
                ? std::optional<ClipRecordingOptions>(recordingOptions(configuration))
                : std::nullopt;
    };
    callbacks.onCancel = [self] {
        if (self)
            self->m_capture->cancel(true);
    };
    callbacks.onInterrupted = [self] {
        if (!self)
            return;
        self->m_capture->cancel(false);
        self->m_captureReturnID.reset();
        self->m_pendingRecordingOptions.reset();
    };
    callbacks.onError = [self](const QString& message) {
        if (self)
            self->showCaptureError({message, false});
    };
}

void AppDelegate::combineImages() {
    if (m_terminating || m_capture->isWorking() || scrollCaptureBusy() || !m_makeImageComposition)
        return;
    ShellImageComposition& composition = compositionController();
    composition.show(true);
    composition.chooseFiles();
}

void AppDelegate::combineOpenShots() {
    if (m_terminating || m_capture->isWorking() || scrollCaptureBusy() || !m_makeImageComposition)
        return;
    const auto shots = m_workspace->orderedShots();
    if (shots.size() < 2 || shots.size() > combinedShotsLimit)
        return;
    std::vector<RenderSnapshot> snapshots;
    for (const auto& shot : shots) {
        auto settled = m_workspace->settledSnapshot(shot.id);
        if (!settled) {
            if (settled.error() == ShellShotWorkspace::SettleRefusal::composingText)
                QApplication::beep();
            return;
        }
        snapshots.push_back(std::move(settled).value());
    }
    compositionController().loadSnapshots(std::move(snapshots), true);
}

ShellImageComposition& AppDelegate::compositionController() {
    if (m_imageComposition)
        return *m_imageComposition;
    m_imageComposition = m_makeImageComposition();
    QPointer<AppDelegate> self(this);
    m_imageComposition->onComplete = [self](RenderSnapshot snapshot) {
        return presentComposition(self, std::move(snapshot));
    };
    m_imageComposition->onError = [self](const QString& message) {
        if (self)
            self->showWorkspaceError(message);
    };
    return *m_imageComposition;
}

// Indicators.

void AppDelegate::recordingStateChanged() {
    if (!m_clips)
        return;
    if (!recordingMayBeActive()) {
        if (m_recordingStopShortcut)
            (void)m_recordingStopShortcut->stop();
        return;
    }
    if (!m_recordingStopShortcut) {
        QPointer<AppDelegate> self(this);
        m_recordingStopShortcut = std::make_unique<RecordingStopShortcut>(
            m_makeRecordingStopRegistry ? m_makeRecordingStopRegistry()
                                        : std::make_unique<XcbRecordingStopRegistry>(),
            [self] {
                if (self && self->m_clips)
                    self->m_clips->recorder().stop();
            });
    }
    (void)m_recordingStopShortcut->start();
}

void AppDelegate::updateReminderChanged(bool pending) {
    m_updateReminderPending = pending;
    refreshStatusIcon();
}

} // namespace vistrel
