// The output side of a shot: copy, save, drag-out, closing and the editor hand-off.

#include "App/Kit/Chrome/Chrome.h"
#include "App/Shot/ShotController.h"

#include "App/Shot/ShotCapturePresentation.h"

#include "App/Shot/ImageFileDropView.h"
#include "App/Shot/ImagePanel.h"
#include "App/Shot/ShotImageView.h"
#include "App/Shot/ShotToolbarView.h"
#include "App/Sound/ProductFeedback.h"
#include "VistrelKit/Diagnostics/Performance.h"
#include "VistrelKit/Foundation/PngEncoder.h"
#include "VistrelKit/ImageOutput/OutputError.h"
#include "VistrelKit/ImageOutput/OutputFileName.h"
#include "VistrelKit/Localisation/L10n.h"
#include "VistrelKit/Runtime/MainExecutor.h"
#include "VistrelKit/Runtime/ThreadPool.h"

#include <QApplication>
#include <QDateTime>
#include <QDrag>
#include <QFileInfo>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace vistrel {

namespace {

bool closesAfterDragOut(UserDefaults& defaults) {
    return defaults.boolValue(QStringLiteral("closeAfterDragOut")).value_or(true);
}

} // namespace

bool ShotController::canAcceptAutomation() const {
    if (m_closing || (m_editor && m_editor->hasMarkedText()))
        return false;
    // A sheet: a modal window that the panel or the editor owns.
    const QWidget* modal = QApplication::activeModalWidget();
    const QWidget* owner =
        modal && modal->parentWidget() ? modal->parentWidget()->window() : nullptr;
    return !owner || (owner != m_panel.get() && !(m_editor && owner == m_editor->window()));
}

std::optional<RenderSnapshot> ShotController::composedSnapshot() {
    if (m_closing) {
        return std::nullopt;
    }
    if (m_editor && !m_editor->flushDraft()) {
        return std::nullopt;
    }
    return m_session->snapshot();
}

void ShotController::copyImage(std::optional<bool> closeAfter) {
    Performance::event("CopyRequested");
    const std::optional<RenderSnapshot> snapshot = composedSnapshot();
    ShotWorkspace* workspace = m_workspace;
    if (!snapshot || !workspace) {
        return;
    }
    m_copyToken = QUuid::createUuid();
    const QUuid token = m_copyToken;
    const bool closes = closeAfter.value_or(
        workspace->defaults().boolValue(QStringLiteral("copyAndClose")).value_or(false));
    const EditState copiedEdits = snapshot->document().edits;
    QPointer<ShotController> self(this);
    QPointer<ShotWorkspace> weakWorkspace(workspace);
    workspace->clipboard().copy(
        *snapshot, m_cache, workspace->references().hold(id()),
        [self, weakWorkspace, token, closes, copiedEdits](const ClipboardCopyResult& result) {
            if (result.kind() == ClipboardCopyResult::Kind::failed && weakWorkspace &&
                weakWorkspace->onOutputFailure) {
                weakWorkspace->onOutputFailure(result.message());
            }
            if (!self || self->m_copyToken != token) {
                return;
            }
            switch (result.kind()) {
            case ClipboardCopyResult::Kind::copied:
                ProductFeedback::raise(ProductFeedback::Event::copied);
                Chrome::announce(L10n::copiedAnnouncement());
                if (ShotToolbarButton* button =
                        self->m_bar->button(QStringLiteral("square.on.square"))) {
                    button->showSuccess();
                }
                if (self->m_editor)
                    self->m_editor->showCopied();
                if (closes && self->m_session->document().edits == copiedEdits) {
                    self->close();
                }
                break;
            case ClipboardCopyResult::Kind::failed:
                self->showError({QStringLiteral("Vistrel.Clipboard"), 1, result.message()});
                break;
            case ClipboardCopyResult::Kind::superseded:
                break;
            }
        });
}

void ShotController::saveImage(bool choosingDestination) {
    ShotWorkspace* workspace = m_workspace;
    if (m_ownsModal || !workspace) {
        return;
    }
    const std::optional<RenderSnapshot> snapshot = composedSnapshot();
    if (!snapshot) {
        return;
    }
    const std::optional<QUrl> destination = m_saves.destination();
    if (!choosingDestination && destination) {
        enqueueSave(*snapshot, std::nullopt, workspace->references().hold(id()),
                    folderLease(*destination));
        return;
    }
    auto hold = workspace->references().hold(id());
    std::unique_ptr<OutputFolderPreferences::Lease> lease;
    QString directory;
    QString name;
    if (!destination) {
        lease = workspace->outputFolders().acquire();
        directory = lease ? lease->directoryPath() : QString();
        name = outputFileName(snapshot->document().title, QStringLiteral("png"));
    } else {
        lease = folderLease(*destination);
        const QFileInfo file(destination->toLocalFile());
        directory = file.absolutePath();
        name = file.fileName();
    }
    m_ownsModal = true;
    QPointer<ShotController> self(this);
    const std::optional<QUrl> chosen =
        workspace->saveLocationChooser()(m_panel.get(), directory, name);
    if (!self) {
        if (hold) {
            spawnDetached(MainExecutor::shared(), endHold(std::move(hold)));
        }
        return;
    }
    m_ownsModal = false;
    if (!chosen || m_closing || !m_workspace) {
        spawnDetached(MainExecutor::shared(), endHold(std::move(hold)));
        return;
    }
    if (!lease || !lease->contains(*chosen)) {
        lease = folderLease(*chosen);
    }
    enqueueSave(*snapshot, chosen, std::move(hold), std::move(lease));
    if (!m_editor && m_workspace->activeID() == id()) {
        m_workspace->activate(id());
    }
}

std::unique_ptr<OutputFolderPreferences::Lease> ShotController::folderLease(const QUrl& url) {
    if (const auto found = m_savedFolderLeases.find(url.toString());
        found != m_savedFolderLeases.end() && found->second->hasOwner()) {
        if (auto lease = found->second->retain()) {
            return lease;
        }
    }
    ShotWorkspace* workspace = m_workspace;
    return workspace ? workspace->outputFolders().acquire(url) : nullptr;
}

void ShotController::enqueueSave(const RenderSnapshot& snapshot, std::optional<QUrl> chosen,
                                 std::shared_ptr<DocumentReference> protection,
                                 std::unique_ptr<OutputFolderPreferences::Lease> lease) {
    ShotWorkspace* workspace = m_workspace;
    ++m_pendingFolderSaves;
    const std::optional<QUrl> bookkeeping = chosen ? chosen : m_saves.destination();
    QPointer<ShotController> self(this);
    QPointer<ShotWorkspace> weakWorkspace(workspace);
    std::shared_ptr<OutputFolderPreferences::Lease> sharedLease = std::move(lease);
    const EditState savedEdits = snapshot.document().edits;
    auto completion = [self, weakWorkspace, bookkeeping, sharedLease,
                       savedEdits](const PNGFileExportResult& result) {
        if (self) {
            if (!self->m_closing && result.isSaved() && bookkeeping && sharedLease &&
                sharedLease->contains(*bookkeeping)) {
                if (auto kept = sharedLease->retain()) {
                    self->m_savedFolderLeases[bookkeeping->toString()] = std::move(kept);
                }
            }
            --self->m_pendingFolderSaves;
            self->pruneSavedFolderLeases();
        }
        if (sharedLease) {
            sharedLease->release();
        }
        if (result.isSaved()) {
            // The file is written whether or not the shot is still there to show it.
            ProductFeedback::raise(ProductFeedback::Event::saved);
            Chrome::announce(L10n::savedPNGAnnouncement());
            if (self && !self->m_closing) {
                if (ShotToolbarButton* button =
                        self->m_bar->button(QStringLiteral("square.and.arrow.down"))) {
                    button->showSuccess();
                }
                if (self->m_editor)
                    self->m_editor->showSaved();
                const bool closes = weakWorkspace && weakWorkspace->defaults()
                                                         .boolValue(QStringLiteral("saveAndClose"))
                                                         .value_or(false);
                if (closes && self->m_session->document().edits == savedEdits) {
                    self->close();
                }
            }
            return;
        }
        if (weakWorkspace && weakWorkspace->onOutputFailure) {
            weakWorkspace->onOutputFailure(result.message());
        }
        const ShotError error{QStringLiteral("Vistrel.PNGExport"), 1, result.message()};
        if (self && !self->m_closing) {
            self->showError(error);
        } else if (weakWorkspace && weakWorkspace->onError) {
            weakWorkspace->onError(error);
        }
    };
    const auto task = m_saves.save(snapshot, m_cache, workspace->fileExports(), chosen,
                                   std::move(protection), std::move(completion));
    if (!task) {
        --m_pendingFolderSaves;
        sharedLease.reset();
        pruneSavedFolderLeases();
    }
}

void ShotController::pruneSavedFolderLeases() {
    if (m_pendingFolderSaves != 0) {
        return;
    }
    const std::optional<QUrl> destination = m_saves.destination();
    for (auto entry = m_savedFolderLeases.begin(); entry != m_savedFolderLeases.end();) {
        if (m_closing || !destination || entry->first != destination->toString()) {
            entry = m_savedFolderLeases.erase(entry);
        } else {
            ++entry;
        }
    }
}

namespace {

Task<QByteArray> renderedPNG(std::shared_ptr<ShotRendering> rendering, RenderSnapshot snapshot) {
    co_await resumeOn(ThreadPool::shared());
    checkCancellation();
    const std::optional<QByteArray> png = PngEncoder::encode(rendering->render(snapshot));
    checkCancellation();
    if (!png) {
        throw OutputError(ImageFailure::encoding);
    }
    co_return *png;
}

// The drag preview at most 280 points on its longer side, never enlarged.
QSizeF previewSize(QSizeF displayed) {
    if (!(displayed.width() > 0) || !(displayed.height() > 0) ||
        !std::isfinite(displayed.width()) || !std::isfinite(displayed.height())) {
        displayed = {40, 48};
    }
    const double scale = std::min(280 / std::max(displayed.width(), displayed.height()), 1.0);
    return displayed * scale;
}

QImage previewImage(const QImage& image, QSizeF size) {
    QImage preview(size.toSize().expandedTo({1, 1}), QImage::Format_ARGB32_Premultiplied);
    preview.fill(Qt::transparent);
    QPainter painter(&preview);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(preview.rect()), 6, 6);
    painter.setClipPath(clip);
    painter.drawImage(QRectF(preview.rect()), image);
    return preview;
}

} // namespace

void ShotController::prepareExportDrag() {
    cancelExportDragPreparation();
    if (m_closing || m_exportingDrag || !m_workspace) {
        return;
    }
    std::optional<RenderSnapshot> snapshot = composedSnapshot();
    if (!snapshot) {
        return;
    }
    TaskHandle<QByteArray> png =
        m_tasks.spawn(renderedPNG(m_workspace->renderingService(), *snapshot));
    m_dragPreparation = DragPreparation{std::move(*snapshot), std::move(png)};
}

void ShotController::cancelExportDragPreparation() {
    if (m_dragPreparation) {
        m_dragPreparation->png.cancel();
        m_dragPreparation.reset();
    }
}

std::optional<QByteArray> ShotController::exportPNG(const RenderSnapshot& snapshot) {
    std::optional<DragPreparation> prepared = std::exchange(m_dragPreparation, std::nullopt);
    try {
        if (snapshot.asset()->pixelSize() != snapshot.document().pixelSize) {
            throw OutputError(ImageFailure::invalidSize);
        }
        // The background render serves only the very document and image it was started for.
        if (prepared && prepared->png.isFinished() &&
            prepared->snapshot.asset() == snapshot.asset() &&
            prepared->snapshot.document() == snapshot.document()) {
            try {
                return prepared->png.result();
            } catch (...) {
                // Rendered again below, which reports its own failure.
            }
        }
        if (prepared) {
            prepared->png.cancel();
        }
        const std::optional<QByteArray> encoded =
            PngEncoder::encode(m_workspace->rendering().render(snapshot));
        if (!encoded) {
            throw OutputError(ImageFailure::encoding);
        }
        return encoded;
    } catch (...) {
        showError({QStringLiteral("Vistrel.PNGExport"), 1, errorMessage(std::current_exception())});
        return std::nullopt;
    }
}

Result<ShotController::ExportDragStart, ShotController::ExportDrag>
ShotController::startExportDrag(QWidget* source, QSizeF displayedSize, QPointF grab) {
    ShotWorkspace* workspace = m_workspace;
    if (m_closing || m_exportingDrag || !workspace) {
        return failure(ExportDrag::notStarted);
    }
    const std::optional<RenderSnapshot> snapshot = composedSnapshot();
    if (!snapshot) {
        return failure(ExportDrag::notStarted);
    }
    const std::optional<QByteArray> png = exportPNG(*snapshot);
    if (!png) {
        return failure(ExportDrag::failed);
    }
    const auto item = workspace->dragFiles().write(
        outputFileName(snapshot->document().title, QStringLiteral("png")), *png,
        QDateTime::currentDateTimeUtc());
    if (!item) {
        showError({QStringLiteral("Vistrel.PNGExport"), 1, item.error().message()});
        return failure(ExportDrag::failed);
    }
    m_exportingDrag = true;
    m_exportToolbarWasHidden = !m_bar->isVisible();
    updateToolbarVisibility();
    setExportOpacity(0.35);
    Performance::event("FileDragStarted");
    auto* mime = new QMimeData;
    mime->setUrls({item->url});
    mime->setData(QStringLiteral("image/png"), item->png);
    mime->setData(ImageFileDropView::shotDragFormat, {});
    const QSizeF preview = previewSize(displayedSize);
    const QPointF clampedGrab(std::isnan(grab.x()) ? 0 : std::clamp(grab.x(), 0.0, 1.0),
                              std::isnan(grab.y()) ? 0 : std::clamp(grab.y(), 0.0, 1.0));
    auto* drag = new QDrag(source);
    drag->setMimeData(mime);
    const QImage rendered = QImage::fromData(item->png, "PNG");
    if (!rendered.isNull()) {
        drag->setPixmap(QPixmap::fromImage(previewImage(rendered, preview)));
        drag->setHotSpot(QPoint(int(preview.width() * clampedGrab.x()),
                                int(preview.height() * clampedGrab.y())));
    }
    return ExportDragStart{drag, *item};
}

ShotController::ExportDrag ShotController::beginExportDrag(QWidget* source, QSizeF displayedSize,
                                                           QPointF grab) {
    const auto started = startExportDrag(source, displayedSize, grab);
    if (!started) {
        return started.error();
    }
    QPointer<ShotController> self(this);
    const QPointer<QDrag> drag = started->drag;
    const Qt::DropAction action = drag->exec(Qt::CopyAction);
    if (!self || !drag) {
        return ExportDrag::ended;
    }
    const QObject* target = drag->target();
    const bool ownWindow =
        target && target->isWidgetType() &&
        qobject_cast<const ImagePanel*>(static_cast<const QWidget*>(target)->window());
    finishExportDrag(action != Qt::IgnoreAction, ownWindow);
    return ExportDrag::ended;
}

void ShotController::finishExportDrag(bool accepted, bool ownWindow) {
    if (!m_exportingDrag) {
        return;
    }
    m_exportingDrag = false;
    const bool delivered = accepted && !ownWindow;
    Performance::event(delivered ? "FileDragAccepted" : "FileDragCancelled");
    ShotWorkspace* workspace = m_workspace;
    if (delivered && !m_pinState.isPinned() && workspace &&
        closesAfterDragOut(workspace->defaults())) {
        m_panel->setWindowOpacity(m_pinState.opacity);
        close();
    }
    if (m_closing) {
        return;
    }
    updateToolbarVisibility();
    setExportOpacity(m_pinState.opacity);
}

bool ShotController::textHoldsClose() {
    if (!m_textController) {
        return false;
    }
    if (m_textController->isStorageBusy() || m_textController->hasMarkedText()) {
        QApplication::beep();
        return true;
    }
    return !m_textController->prepareToTerminate();
}

void ShotController::close() {
    if (m_closing || textHoldsClose()) {
        return;
    }
    const std::optional<RenderSnapshot> snapshot = composedSnapshot();
    ShotWorkspace* workspace = m_workspace;
    if (!snapshot || !workspace) {
        return;
    }
    const ClosingRecord record{m_panel->isVisible(), m_panel->ignoresMouse()};
    const bool wasActive = workspace->activeID() == id();
    savePlacement();
    closeExporter();
    m_closing = true;
    m_copyToken = QUuid::createUuid();
    if (m_previewPreparation) {
        m_previewPreparation->cancel();
    }
    m_imageView->cancelDragPreparation();
    m_capturePresentation->end();
    m_panel->setIgnoresMouse(true);
    m_panel->hide();
    m_closingTask =
        spawnDetached(MainExecutor::shared(), closed(m_alive, *snapshot, record, wasActive));
}

Task<void> ShotController::closed(std::weak_ptr<bool> alive, RenderSnapshot snapshot,
                                  ClosingRecord record, bool wasActive) {
    const auto living = [&] {
        const auto flag = alive.lock();
        return flag && *flag;
    };
    if (!living()) {
        co_return;
    }
    const RenderedPNGSourcePointer cache = m_cache;
    co_await cache->clear();
    co_await resumeOnMainThread();
    std::exception_ptr failed;
    while (living() && m_workspace) {
        try {
            const std::shared_ptr<ShotStore> store = m_workspace->storeService();
            co_await store->checkpoint(snapshot);
        } catch (...) {
            failed = std::current_exception();
        }
        co_await resumeOnMainThread();
        if (failed || !living() || snapshot.document().revision == m_session->document().revision) {
            break;
        }
        snapshot = m_session->snapshot();
    }
    if (!living() || !m_workspace) {
        co_return;
    }
    if (failed) {
        restoreAfterFailedClose(record, wasActive);
        showError({QStringLiteral("Vistrel.Store"), 1, errorMessage(failed)});
        co_return;
    }
    if (m_editor) {
        m_editor->closeForShot();
        m_editor.reset();
    }
    if (m_textController) {
        m_textController->closeForShot();
        m_textController.reset();
    }
    if (m_previewPreparation) {
        m_previewPreparation->cancel();
    }
    m_savedFolderLeases.clear();
    savePlacement();
    m_panel->close();
    // The workspace destroys this controller here; nothing of it may be touched afterwards.
    co_await m_workspace->remove(id());
}

void ShotController::restoreAfterFailedClose(const ClosingRecord& record, bool wasActive) {
    m_closing = false;
    m_panel->setIgnoresMouse(record.ignoredMouse);
    ShotWorkspace* workspace = m_workspace;
    if (record.visible) {
        if (workspace && workspace->referencesAreHidden()) {
            ReferenceVisibility visibility = m_hiddenPresentation.value_or(ReferenceVisibility{});
            visibility.image = true;
            m_hiddenPresentation = visibility;
        } else {
            orderPanelFront();
        }
    }
    applyPinState(m_pinState, false);
    refresh();
    if (wasActive && workspace && (!workspace->activeID() || workspace->activeID() == id())) {
        workspace->activate(id());
    }
}

Task<void> ShotController::closeAndWait() {
    close();
    if (m_closingTask) {
        const TaskHandle<void> closing = *m_closingTask;
        co_await closing.value();
    }
}

bool ShotController::prepareToTerminate() {
    m_imageView->cancelDragPreparation();
    if (m_closing) {
        return true;
    }
    if (m_textController &&
        (m_textController->isStorageBusy() || m_textController->hasMarkedText())) {
        return false;
    }
    if (!composedSnapshot()) {
        return false;
    }
    return !m_textController || m_textController->prepareToTerminate();
}

void ShotController::extractText() {
    ShotWorkspace* workspace = m_workspace;
    const std::optional<RenderSnapshot> snapshot = composedSnapshot();
    if (!snapshot || !workspace) {
        return;
    }
    if (!m_textController) {
        if (!workspace->texts()) {
            return;
        }
        m_textController = workspace->texts()->makeText(*this, *snapshot);
    }
    m_textController->show(*snapshot);
}

void ShotController::edit(bool crop) {
    ShotWorkspace* workspace = m_workspace;
    if (m_closing || !workspace) {
        return;
    }
    if (!m_editor) {
        m_editor = workspace->editors().makeEditor(*this);
        if (!m_editor) {
            return;
        }
        m_panel->hide();
        requestPreview();
    }
    m_editor->show(crop);
}

void ShotController::finishEditing() {
    if (m_closing) {
        return;
    }
    m_editor.reset();
    refresh();
    show();
    if (ShotWorkspace* workspace = m_workspace) {
        workspace->activate(id());
    }
}

} // namespace vistrel
