// The trim row: opening and closing it, the typed range, Apply and Cancel, the strip's
// thumbnails and Escape.

#include "App/Clips/ClipError.h"
#include "App/Clips/ClipWorkspace.h"
#include "App/Clips/Window/ClipPanel.h"
#include "App/Clips/Window/ClipRangeText.h"
#include "App/Clips/Window/ClipSecondsField.h"
#include "App/Clips/Window/ClipTrimTrack.h"
#include "App/Clips/Window/ClipWindowController.h"
#include "App/Clips/Window/ClipWindowGeometry.h"
#include "App/Kit/Controls/ChromeButton.h"
#include "App/Kit/Controls/KeyboardPopUpButton.h"
#include "VistrelKit/Clips/ClipExportGuidance.h"
#include "VistrelKit/Clips/ClipFrameImages.h"
#include "VistrelKit/Localisation/L10n.h"
#include "VistrelKit/Runtime/Cancellation.h"
#include "VistrelKit/Runtime/ThreadPool.h"

#include <QApplication>
#include <QScreen>

#include <algorithm>
#include <cmath>

namespace vistrel {

namespace {

constexpr int thumbnailCount = 7;
constexpr QSize thumbnailBox{180, 100};

bool isLongerThanGIFLimit(const ClipRange& range) {
    return range.duration() > ClipExportGuidance::gifLongestSeconds;
}

} // namespace

bool ClipWindowController::isTrimRowVisible() const {
    return !m_views.trimRow->isHidden();
}

ClipRange ClipWindowController::draftRange() const {
    const ClipDocument& document = m_session.document();
    const QString start = m_views.startField->text();
    const QString end = m_views.endField->text();
    // Fields that still show what the window wrote stand for that exact range, not for their
    // rounded text.
    if (m_trimBaseline && start == m_trimBaseline->start && end == m_trimBaseline->end) {
        if (const auto exact = m_trimBaseline->range.validated(document.duration))
            return *exact;
    }
    const auto range =
        ClipRangeText::range(start, end, document.duration, m_views.startField->locale());
    if (!range)
        throw ClipError(range.error());
    return *range;
}

void ClipWindowController::finishNumericInput() {
    for (const ClipSecondsField* field : {m_views.startField, m_views.endField}) {
        if (field->hasFocus() && field->isComposing())
            throw ClipError(ClipFailure::invalid);
    }
    if (QWidget* focus = m_panel->focusWidget();
        focus == m_views.startField || focus == m_views.endField) {
        m_panel->setFocus(Qt::OtherFocusReason);
    }
}

void ClipWindowController::requireResolvedTrim() {
    if (!isTrimRowVisible())
        return;
    finishNumericInput();
    if (!m_session.document().range.isEquivalent(draftRange()))
        throw ClipError(ClipError::trimDomain, L10n::clipTrimApplyOrCancel());
}

void ClipWindowController::toggleTrim() {
    if (isTrimRowVisible())
        closeTrimRow();
    else
        openTrim();
}

void ClipWindowController::openTrim() {
    if (!isTrimRowVisible()) {
        setTrimVisible(true);
        const ClipRange& range = m_session.document().range;
        m_views.startField->setSeconds(range.start.seconds());
        m_views.endField->setSeconds(range.end.seconds());
        m_views.trimTrack->setRange(range.start.seconds(), range.end.seconds());
        m_trimBaseline = TrimBaseline{range, m_views.startField->text(), m_views.endField->text()};
    }
    loadThumbnails();
    if (m_preview.isEnabled() && m_panel->isVisible())
        m_views.startField->setFocus(Qt::OtherFocusReason);
}

void ClipWindowController::cancelTrim() {
    closeTrimRow();
}

void ClipWindowController::restoreFormatBeforeTrim() {
    if (const auto earlier = std::exchange(m_formatBeforeRequiredTrim, std::nullopt))
        selectChoice(*earlier);
}

// Discards the edit: the saved range comes back into the fields.
void ClipWindowController::closeTrimRow() {
    restoreFormatBeforeTrim();
    setTrimVisible(false);
    refresh();
}

void ClipWindowController::applyRange() {
    try {
        flushRange();
    } catch (const ClipError& error) {
        showError(error);
    }
}

void ClipWindowController::flushRange() {
    if (!isTrimRowVisible())
        return;
    finishNumericInput();
    const ClipRange range = draftRange();
    if (options(selectedChoice()).format == ClipFormat::gif && isLongerThanGIFLimit(range))
        throw ClipError(ClipFailure::gifRangeTooLong);
    if (const auto set = m_session.setRange(range); !set)
        throw ClipError(set.error());
    m_formatBeforeRequiredTrim.reset();
    setTrimVisible(false);
    refresh();
}

void ClipWindowController::previewRange() {
    const auto start =
        ClipRangeText::seconds(m_views.startField->text(), m_views.startField->locale());
    if (!start || *start >= m_session.document().duration.seconds())
        return;
    m_preview.stop();
    try {
        const ClipRange range = draftRange();
        m_views.trimTrack->setRange(range.start.seconds(), range.end.seconds());
    } catch (const ClipError&) {
    }
    m_preview.seek(ClipTime::fromSeconds(*start));
    updatePlayButton();
}

void ClipWindowController::trimTrackChanged(double start, double end, bool isStart) {
    m_views.startField->setSeconds(start);
    m_views.endField->setSeconds(end);
    m_trimBaseline = TrimBaseline{{ClipTime::fromSeconds(start), ClipTime::fromSeconds(end)},
                                  m_views.startField->text(),
                                  m_views.endField->text()};
    m_preview.stop();
    updatePlayButton();
    m_preview.seek(ClipTime::fromSeconds(isStart ? start : std::max(start, end - 1.0 / 30)));
}

// The window grows for the row by what its screen has room for, and gives exactly that back.
void ClipWindowController::setTrimVisible(bool visible) {
    if (visible == isTrimRowVisible())
        return;
    m_views.trimRow->setVisible(visible);
    m_views.trimButton->setSelected(visible);
    QRect frame = m_panel->geometry();
    if (!visible) {
        m_trimBaseline.reset();
        if (!m_preview.isEnabled())
            return;
        m_panel->setMinimumHeight(int(ClipWindowGeometry::minimumContent.height));
        frame.setHeight(frame.height() - int(std::lround(m_trimAddedHeight)));
        m_trimAddedHeight = 0;
        m_panel->setGeometry(frame);
        return;
    }
    if (!m_preview.isEnabled())
        return;
    const QScreen* screen = m_panel->screen();
    const QRect visibleFrame = screen ? screen->availableGeometry() : m_panel->frameGeometry();
    const QRect outer = m_panel->frameGeometry();
    m_trimAddedHeight = ClipWindowGeometry::trimGrowth(outer.height(), visibleFrame.height());
    const int growth = int(std::lround(m_trimAddedHeight));
    // The top edge stays unless the bottom would leave the screen; then the window grows up.
    const int overflow = std::max(0, outer.bottom() + growth - visibleFrame.bottom());
    frame.moveTop(frame.top() - overflow);
    frame.setHeight(frame.height() + growth);
    m_panel->setMinimumHeight(int(ClipWindowGeometry::minimumTrimmingHeight));
    m_panel->setGeometry(frame);
}

void ClipWindowController::loadThumbnails() {
    if (!m_preview.isEnabled() || !m_panel->isVisible() || m_thumbnailTask ||
        m_views.trimTrack->hasImages() || !m_workspace) {
        return;
    }
    auto lease = m_workspace->referenceForOutput(m_session.document().id);
    m_thumbnailTask =
        m_tasks.spawn(thumbnailsLoaded(this, std::move(lease), m_session.sourceURL().toLocalFile(),
                                       m_session.document().duration));
}

// Seven frames at the starts of seven equal slices, made off the main thread while a lease
// keeps the movie in place.
Task<void> ClipWindowController::thumbnailsLoaded(QPointer<ClipWindowController> self,
                                                  TaskHandle<std::shared_ptr<ClipLease>> lease,
                                                  QString movie, ClipTime duration) {
    std::shared_ptr<ClipLease> held;
    try {
        held = co_await lease.value();
    } catch (...) {
    }
    std::optional<std::vector<QImage>> images;
    if (held) {
        const double seconds = duration.seconds();
        std::vector<ClipTime> times;
        for (int i = 0; i < thumbnailCount; ++i)
            times.push_back(ClipTime::fromSeconds(
                std::min(seconds * i / thumbnailCount, std::max(seconds - 1.0 / 30, 0.0))));
        co_await resumeOn(ThreadPool::shared());
        auto made = ClipFrameImages::upright(movie, times, thumbnailBox);
        co_await resumeOnMainThread();
        if (made)
            images = std::move(*made);
        co_await held->finish();
    }
    if (!self)
        co_return;
    if (images && !self->m_closing && !isCancelled())
        self->m_views.trimTrack->setImages(std::move(*images));
    self->m_thumbnailTask.reset();
}

// Escape cancels the innermost thing first: a composition, the trim row, an output; with
// nothing left the toolbar hides and playback stops.
void ClipWindowController::cancelOperation() {
    for (const ClipSecondsField* field : {m_views.startField, m_views.endField}) {
        if (field->hasFocus() && field->isComposing())
            return;
    }
    if (isTrimRowVisible()) {
        closeTrimRow();
        return;
    }
    if (m_outputTask) {
        cancelExport();
        return;
    }
    setToolbarVisible(false);
    pausePlayback();
}

} // namespace vistrel
