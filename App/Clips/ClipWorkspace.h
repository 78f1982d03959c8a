#pragma once

#include "App/Clips/ClipController.h"
#include "App/Clips/ClipStagingRecovery.h"
#include "App/Clips/ClipWorkspaceRecorder.h"
#include "VistrelKit/Clips/ClipDocument.h"
#include "VistrelKit/Clips/ClipExportOptions.h"
#include "VistrelKit/Clips/ClipSnapshot.h"
#include "VistrelKit/Clips/ClipStore.h"
#include "VistrelKit/Document/LatestCheckpointWriter.h"
#include "VistrelKit/Foundation/Point.h"
#include "VistrelKit/Runtime/MainExecutor.h"
#include "VistrelKit/Runtime/TaskHandle.h"
#include "VistrelKit/Runtime/TaskScope.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <cstddef>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace vistrel {

class FilePromiseWrites;

struct ClipWorkspaceServices {
    // The library's clip store, shared with its storage maintenance so that both see the same
    // leases.
    std::shared_ptr<ClipStore> store;
    std::unique_ptr<ClipWorkspaceRecorder> recorder;
    // Builds the clip windows; without it clips are stored and no window opens.
    ClipControllerFactory makeController;
    // A recording starts or is cancelled: no shot stays active (the window manager decides
    // where the focus goes).
    std::function<void()> releaseShotFocus;
    // The process's promised-file writes, shared with the shot workspace; for drag-out.
    FilePromiseWrites* promiseWrites = nullptr;
    // Mixes a staged recording's two audio tracks at recovery; none leaves such files as they are.
    ClipStagingRecovery::Mixer mixStaged;
};

// The owner of the clip side: the clip store, the recorder and every open clip window, one per
// clip. It adopts each finished recording into the store and opens it near where it was made,
// reopens stored clips, runs exports one after another under leases on their movies, keeps the
// manifests of open clips on disk, recovers staged recordings at launch and drains all of it at
// quit. Main thread only; its tasks and callbacks hold it weakly.
//
//     auto clips = std::make_unique<ClipWorkspace>(libraryRoot, std::move(services));
//     clips->recoverStaging();                        // at launch, before recording is wired
//     co_await clips->prepareToTerminate();           // at quit
class ClipWorkspace : public QObject {
    Q_OBJECT

public:
    // Success is a null error.
    using Completion = std::function<void(std::exception_ptr error)>;
    using ExportWorker =
        std::function<Task<void>(ClipSnapshot snapshot, ClipExportOptions options, QUrl file)>;

    static constexpr std::size_t exportLimit = 4;
    inline static const QString stagingName = QStringLiteral("ClipStaging");

    // `root` is the library folder that holds "Clips" and "ClipStaging".
    ClipWorkspace(QString root, ClipWorkspaceServices services);
    ~ClipWorkspace() override;

    const std::shared_ptr<ClipStore>& store() const { return m_store; }
    ClipWorkspaceRecorder& recorder() const { return *m_recorder; }
    FilePromiseWrites* promiseWrites() const { return m_promiseWrites; }
    // "ClipStaging" beside the store's folder, where the recorder records.
    QString stagingFolder() const;

    // Opening. Nothing opens while the workspace does not accept work.
    Task<void> present(ClipSnapshot snapshot, std::optional<Point> center, bool show);
    // Loads a stored clip and opens it. Reports a cancellation when it starts nothing (not
    // accepting, or the clip is opening already) or the clip is in the trash.
    void reopen(QUuid id, Completion completion);
    ClipController* clip(const QUuid& id) const;
    // Oldest first.
    std::vector<ClipController*> openClips() const;
    // The clip window that is the application's active window.
    ClipController* active() const;
    bool isAccepting() const { return m_accepting; }
    bool isOpening(const QUuid& id) const { return m_opening.contains(id); }
    void resume() { m_accepting = true; }
    // The workspace's half of a window's close: true once the clip is closed.
    Task<bool> close(ClipController& controller);

    // Outputs. A lease keeps the clip's movie out of the trash and retention while it is read.
    TaskHandle<std::shared_ptr<ClipLease>> referenceForOutput(QUuid id);
    // Writes one file under a lease of its own, after every export started earlier; refused
    // with ClipFailure::busy (through the completion, before it returns) while not accepting
    // or with four registered. The completion runs once, after the lease is released.
    std::optional<TaskHandle<void>> exportClip(ClipSnapshot snapshot, ClipExportOptions options,
                                               QUrl destination, Completion completion);
    std::size_t pendingExports() const { return m_operations.size(); }
    std::size_t pendingLeaseRequests() const { return m_registrations.size(); }

    // Manifests of open clips, written in the background one after another per clip.
    void checkpoint(ClipDocument document);
    // Waits for every pending write; throws a "Vistrel.Clip" error while a clip's last write
    // failed.
    Task<void> waitForCheckpoints();
    bool hasCheckpointFailure(const QUuid& id) const { return m_failures.contains(id); }

    // Staging recovery: lists the folder now and recovers in the background.
    void recoverStaging();
    bool isRecovering() const { return m_recovery.has_value(); }

    // Quitting. The final write pass: false while a window needs the user (it says why).
    Task<bool> checkpointOpenClips();
    // Stops taking work, settles the recorder, waits for every task and writes every clip.
    Task<void> prepareToTerminate();

    // Self-test injection points; none in production.
    std::exception_ptr functionalCheckpointError;
    ExportWorker functionalExportWorker;
    std::function<Task<void>()> functionalReopenGate;

    std::function<void(std::exception_ptr)> onError;
    std::function<void(const QString&)> onOutputFailure;
    // The clip library changed.
    std::function<void()> changed;

private:
    struct Operation {
        QUuid clip;
        TaskHandle<void> task;
    };
    struct Registration {
        QUuid clip;
        TaskHandle<std::shared_ptr<ClipLease>> task;
    };
    using Writer = LatestCheckpointWriter<ClipDocument>;

    void wireRecorder();
    void updateToolbars();
    void reportError(std::exception_ptr error) const;
    void reportChange() const;
    std::unique_ptr<ClipController> takeClip(const QUuid& id);
    // False when a window has an open sheet or an unsettled trim; that window says why.
    bool clipsReadyToWrite() const;
    bool unchangedSince(const std::vector<ClipSnapshot>& snapshots) const;
    std::unique_ptr<Writer> makeWriter(const QUuid& id);

    static Task<void> handedOff(QPointer<ClipWorkspace> self, QString stagingPath, bool interrupted,
                                Point center);
    static Task<void> presented(QPointer<ClipWorkspace> self, ClipSnapshot snapshot,
                                std::optional<Point> center, bool show);
    static Task<void> reopened(QPointer<ClipWorkspace> self, QUuid id, Completion completion);
    static Task<void> reopenedClip(QPointer<ClipWorkspace> self, QUuid id);
    static Task<bool> closed(QPointer<ClipWorkspace> self, ClipController* controller);
    static Task<void> released(std::unique_ptr<ClipController> controller);
    static Task<std::shared_ptr<ClipLease>> leased(std::shared_ptr<ClipStore> store, QUuid id);
    static Task<void> unregistered(QPointer<ClipWorkspace> self, QUuid token,
                                   TaskHandle<std::shared_ptr<ClipLease>> lease);
    static Task<void> exported(QPointer<ClipWorkspace> self, std::shared_ptr<ClipStore> store,
                               QUuid token, std::optional<TaskHandle<void>> predecessor,
                               ClipSnapshot snapshot, ClipExportOptions options, QUrl destination,
                               Completion completion);
    static Task<void> waitedForWriters(QPointer<ClipWorkspace> self);
    static Task<void> waitedForCheckpoints(QPointer<ClipWorkspace> self);
    static Task<void> recovered(QPointer<ClipWorkspace> self, std::shared_ptr<ClipStore> store,
                                ClipStagingRecovery::Listing listing,
                                ClipStagingRecovery::Mixer mix);
    static Task<bool> checkpointedOpenClips(QPointer<ClipWorkspace> self);
    static Task<void> drained(QPointer<ClipWorkspace> self);

    const QString m_root;
    const std::shared_ptr<ClipStore> m_store;
    const std::unique_ptr<ClipWorkspaceRecorder> m_recorder;
    const ClipControllerFactory m_makeController;
    const std::function<void()> m_releaseShotFocus;
    FilePromiseWrites* const m_promiseWrites;
    const ClipStagingRecovery::Mixer m_mixStaged;

    std::vector<std::pair<QUuid, std::unique_ptr<ClipController>>> m_clips;
    std::map<QUuid, TaskHandle<void>> m_opening;
    std::map<QUuid, Operation> m_operations;
    std::map<QUuid, Registration> m_registrations;
    std::optional<TaskHandle<void>> m_recovery;
    std::optional<TaskHandle<void>> m_tail;
    std::map<QUuid, std::unique_ptr<Writer>> m_checkpoints;
    std::map<QUuid, QString> m_failures;
    bool m_accepting = true;
    // Last, so that its tasks are cancelled before anything they use goes.
    TaskScope m_tasks{MainExecutor::shared()};
};

} // namespace vistrel
