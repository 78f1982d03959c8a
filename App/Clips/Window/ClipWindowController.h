#pragma once

#include "App/Clips/ClipController.h"
#include "App/Clips/Window/ClipPreview.h"
#include "App/Clips/Window/ClipWindowViews.h"
#include "VistrelKit/Clips/ClipDocument.h"
#include "VistrelKit/Clips/ClipExportOptions.h"
#include "VistrelKit/ImageOutput/OutputFolderPreferences.h"
#include "VistrelKit/ImageOutput/SaveLocationAccess.h"
#include "VistrelKit/Runtime/MainExecutor.h"
#include "VistrelKit/Runtime/TaskScope.h"

#include <QObject>
#include <QPointer>
#include <QUuid>

#include <map>
#include <memory>
#include <optional>

class QKeyEvent;
class QFileDialog;

namespace vistrel {

class ClipPanel;
class ClipWorkspace;
class ShotWorkspace;

// What every clip window shares: the shot windows it takes the focus from, the default output
// folder and how a preview plays.
struct ClipWindowServices {
    QPointer<ShotWorkspace> images;
    std::shared_ptr<OutputFolderPreferences> outputFolders;
    std::function<std::unique_ptr<PreviewPlayer>(QWidget& viewParent)> makePlayer;
};

// The window of one open clip: it previews the clip looping inside its trim range, trims it
// with handles or typed seconds, says what each output gives, saves or drags out an MP4 or a
// GIF, and closes only once its clip is stored and its outputs are done. Main thread only.
class ClipWindowController : public QObject, public ClipController {
    Q_OBJECT

public:
    ClipWindowController(ClipControllerRequest request, ClipWindowServices services);
    ~ClipWindowController() override;

    // ClipController
    ClipSession& session() override { return m_session; }
    ClipLease& lease() override { return m_lease; }
    QWidget* window() const override;
    void show() override;
    void refresh() override;
    void showError(const ClipError& error) override;
    void save(bool choosingDestination) override;
    bool isClosing() const override { return m_closing; }
    void requestClose() override;
    std::optional<TaskHandle<void>> closingTask() const override { return m_closingTask; }
    void setToolbarVisible(bool visible) override;
    void pausePlayback() override;
    bool hasAttachedSheet() const override;
    bool isTrimRowVisible() const override;
    void finishNumericInput() override;
    ClipRange draftRange() const override;

    const ClipWindowViews& views() const { return m_views; }
    ClipPreview& preview() { return m_preview; }
    ClipOutputChoice selectedChoice() const;
    std::optional<ClipOutputChoice> formatBeforeRequiredTrim() const {
        return m_formatBeforeRequiredTrim;
    }
    bool isToolbarVisible() const;
    bool isExporting() const { return m_outputTask.has_value(); }
    double trimAddedHeight() const { return m_trimAddedHeight; }
    std::optional<TaskHandle<void>> thumbnailTask() const { return m_thumbnailTask; }
    // The proposed file name: "Capture-" and the first 8 characters of the clip id.
    QString proposedFileName(ClipFormat format) const;

    // The user's actions, as the controls and keys call them.
    void togglePlayback();
    void toggleTrim();
    void openTrim();
    void cancelTrim();
    void applyRange();
    void previewRange();
    void formatChanged();
    void cancelExport();
    void cancelOperation();
    void undo();
    void redo();
    bool commandKey(const QKeyEvent& event);
    // The snapshot and options an output is made from; throws what stands in the way.
    std::pair<ClipSnapshot, ClipExportOptions> outputSelection();

private:
    struct Destination {
        QUrl file;
        std::unique_ptr<OutputFolderPreferences::Lease> lease;
        std::unique_ptr<SaveLocationAccess> access;
    };
    struct CompletedOutput {
        ClipDocument document;
        ClipExportOptions options;
        qint64 bytes = 0;
    };
    // The range the trim fields stand for while they show the text the window wrote.
    struct TrimBaseline {
        ClipRange range;
        QString start;
        QString end;
    };

    std::unique_ptr<ClipPanel> makePanel();
    void wireControls();
    void place(std::optional<Point> center);
    void enablePreview();
    void handOverFocus();
    ClipRange playbackRange() const;
    void updatePlayButton();
    void refreshOutputGuidance();
    void setStatus(const QString& text);
    void trimTrackChanged(double start, double end, bool isStart);
    void restoreFormatBeforeTrim();
    void closeTrimRow();
    void setTrimVisible(bool visible);
    void requireResolvedTrim();
    void flushRange();
    void loadThumbnails();
    void selectChoice(ClipOutputChoice choice);
    void saveWithDialog(const ClipSnapshot& snapshot, const ClipExportOptions& options);
    void startExport(ClipSnapshot snapshot, ClipExportOptions options, QUrl file,
                     std::unique_ptr<OutputFolderPreferences::Lease> lease,
                     std::unique_ptr<SaveLocationAccess> access);
    void exportEnded(QUuid request, ClipSnapshot snapshot, ClipExportOptions options, QUrl file,
                     std::unique_ptr<OutputFolderPreferences::Lease> lease,
                     std::unique_ptr<SaveLocationAccess> access, std::exception_ptr error);
    bool isSameWindow(const ClipSnapshot& snapshot, const ClipExportOptions& options) const;
    std::unique_ptr<OutputFolderPreferences::Lease> leaseFor(const QUrl& file) const;
    bool beginDragOut();

    static Task<void> thumbnailsLoaded(QPointer<ClipWindowController> self,
                                       TaskHandle<std::shared_ptr<ClipLease>> lease, QString movie,
                                       ClipTime duration);
    static Task<void> closed(QPointer<ClipWindowController> self);
    static Task<void> draggedOut(QPointer<ClipWindowController> self,
                                 TaskHandle<std::shared_ptr<ClipLease>> lease,
                                 ClipSnapshot snapshot, ClipExportOptions options, QUrl file);

    ClipSession m_session;
    ClipLease m_lease;
    QPointer<ClipWorkspace> m_workspace;
    ClipWindowServices m_services;
    std::unique_ptr<ClipPanel> m_panel;
    ClipPreview m_preview;
    ClipWindowViews m_views;
    std::optional<ClipOutputChoice> m_formatBeforeRequiredTrim;
    ClipOutputChoice m_lastSelectedChoice = ClipOutputChoice::mp4;
    std::optional<TrimBaseline> m_trimBaseline;
    double m_trimAddedHeight = 0;
    std::map<ClipFormat, Destination> m_destinations;
    std::optional<QUuid> m_outputRequest;
    std::optional<TaskHandle<void>> m_outputTask;
    std::optional<CompletedOutput> m_completedOutput;
    QPointer<QFileDialog> m_saveDialog;
    bool m_closing = false;
    std::optional<TaskHandle<void>> m_closingTask;
    std::optional<TaskHandle<void>> m_thumbnailTask;
    std::optional<TaskHandle<void>> m_dragTask;
    // Last, so that its tasks are cancelled before anything they use goes.
    TaskScope m_tasks{MainExecutor::shared()};
};

} // namespace vistrel
