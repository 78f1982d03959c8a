#pragma once

// The owner of every open shot. The capture hand-off presents each captured image here:
//
//     auto session = std::make_shared<DocumentSession>(asset, title);
//     workspace.present(session, {.origin = ShotWorkspace::Origin::capture,
//                                 .captureFrame = capturedRegion});   // screen points, y up
//
// which builds the floating shot window exactly over the captured region, shows it, keeps a
// hold on the document and checkpoints it into the store after every change.

#include "App/Output/ImageClipboard.h"
#include "App/Projects/ProjectFileOperations.h"
#include "App/Projects/ProjectPackagePanel.h"
#include "App/Projects/ProjectWorkspace.h"
#include "App/Shot/ShotPinKeeper.h"
#include "App/Shot/ShotServices.h"
#include "VistrelKit/Document/DocumentReferences.h"
#include "VistrelKit/Document/DocumentSession.h"
#include "VistrelKit/Document/LatestCheckpointWriter.h"
#include "VistrelKit/Foundation/Rect.h"
#include "VistrelKit/Foundation/UserDefaults.h"
#include "VistrelKit/ImageOutput/OutputFolderPreferences.h"
#include "VistrelKit/ImageOutput/PNGFileExports.h"
#include "VistrelKit/ImageOutput/ShotDragFiles.h"
#include "VistrelKit/Library/StorageStatusSource.h"
#include "VistrelKit/Runtime/MainExecutor.h"
#include "VistrelKit/Runtime/TaskScope.h"
#include "VistrelKit/Shot/FilePromiseWrites.h"
#include "VistrelKit/Shot/PinPreferences.h"
#include "VistrelKit/Shot/ShotPlacement.h"

#include <QHash>
#include <QObject>
#include <QUrl>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class QWidget;

namespace vistrel {

class ShotController;

// An error shown to the user: a domain ("Vistrel.Clipboard", "Vistrel.PNGExport", ...), a code
// and the text.
struct ShotError {
    QString domain;
    int code = 1;
    QString message;
};

// Asks the user where to save: the folder to start in and the proposed name; nothing when
// cancelled.
using SaveLocationChooser = std::function<std::optional<QUrl>(
    QWidget* parent, const QString& directory, const QString& proposedName)>;

// Asks the user where to save a shot as a project: the folder to start in and the proposed
// name; nothing when cancelled.
using ProjectDestinationChooser = std::function<std::optional<ProjectDestination>(
    QWidget* parent, const QString& directory, const QString& proposedName)>;

struct ShotWorkspaceServices {
    std::shared_ptr<ShotStore> store;
    std::shared_ptr<ShotRendering> rendering;
    std::shared_ptr<Pasteboard> pasteboard;         // the general one by default
    std::shared_ptr<PinPreferences> pinPreferences; // over `defaults` by default
    std::shared_ptr<ShotEditors> editors;           // none by default
    std::shared_ptr<ShotTexts> texts;               // none by default
    std::shared_ptr<UserDefaults> defaults;         // the standard ones by default
    std::shared_ptr<OutputFolderPreferences> outputFolders;
    PNGFileExports::Writer fileWriter;                  // the atomic writer by default
    ImageClipboard::Producer clipboardProducer;         // the render cache's PNG by default
    SaveLocationChooser chooseSaveLocation;             // a file dialog by default
    ProjectDestinationChooser chooseProjectDestination; // the package dialog by default
    std::function<std::vector<ShotScreen>()> screens;   // the connected screens by default
    QString dragRoot;                                   // the per-user drag folder by default
};

class ShotWorkspace : public StorageStatusSource, public ProjectWorkspace {
    Q_OBJECT

public:
    enum class Origin { capture, opened };
    enum class StorageOperation { automatic, finderTrash };

    struct Presentation {
        std::shared_ptr<DocumentReference> reference; // a hold already taken
        bool show = true;
        std::optional<Point> center;
        Origin origin = Origin::capture;
        std::optional<Rect> captureFrame;
        std::optional<Rect> displayCaptureFrame;
        bool activate = true;
        bool initialCheckpointComplete = false;
    };

    static constexpr qint64 storageLimitBytes = 1'073'741'824;

    explicit ShotWorkspace(ShotWorkspaceServices services, QObject* parent = nullptr);
    ~ShotWorkspace() override;

    // Presenting. Nothing when the document is open already (it is activated instead);
    // otherwise the task of the first checkpoint, true when it succeeded.
    std::optional<TaskHandle<bool>> present(std::shared_ptr<DocumentSession> session,
                                            Presentation presentation);
    // Stores the document first, then presents it: every shown window belongs to a stored
    // document. Throws the store's error.
    Task<void> presentDurable(std::shared_ptr<DocumentSession> session, bool show,
                              std::optional<Point> center, Origin origin);
    // A finished composition, stored and then shown; anything but a composition is refused
    // (OutputError) and nothing is stored.
    Task<void> presentCompletedComposition(RenderSnapshot snapshot, bool show);

    // The open shots.
    ShotController* shot(const QUuid& id) const;
    ShotController* active() const;
    std::optional<QUuid> activeID() const { return m_activeID; }
    std::vector<ShotController*> orderedShots() const;
    int shotCount() const { return int(m_shots.size()); }

    // Activity.
    void activate(const QUuid& id);
    void deactivateActiveShot();
    void restorePriorApp();
    void cycleShot(bool backwards);
    // The shot whose text window became key: active, with its panel left where it is.
    void activateOwnedTextWindow(const QUuid& id);
    // The active shot that a command from `window` (its panel or its editor) applies to.
    ShotController* commandShot(QWidget* window) const;
    void updateReferenceLevels(std::optional<bool> applicationActive = std::nullopt);

    // References.
    bool referencesAreHidden() const { return m_referencesAreHidden; }
    void hideReferences();
    void restoreReferences();
    void recoverPinInteraction();

    // Storage.
    TaskHandle<bool> checkpoint(const std::shared_ptr<DocumentSession>& session);
    Task<void> waitForCheckpoints();
    // Waits like waitForCheckpoints(), then throws the shot's write error (OutputError) while its
    // last checkpoint failed.
    Task<void> waitForCheckpoint(QUuid id);
    void enqueueStorage(StorageOperation operation);
    bool isStorageRunning() const override { return m_storageTask.has_value(); }
    // Unknown until the first pass ends, then what the last one reported or why it failed.
    StorageState storageState() const override { return m_storageState; }
    void retryStorage() override { enqueueStorage(StorageOperation::automatic); }
    // The quit-time flush: false when a shot refuses to quit now; throws a store error.
    Task<bool> checkpointAllOpenShots();
    Task<void> remove(QUuid id);

    // Reopening and copying stored documents.
    void reopen(const QUuid& id, std::function<void()> onSuccess = {},
                std::function<void(const QString&)> onFailure = {});
    void retireReopens();
    // After a quit was cancelled.
    void resumeReopens() { m_acceptingReopens = true; }
    bool isAcceptingReopens() const { return m_acceptingReopens; }
    Task<void> waitForPendingReopens();
    std::optional<TaskHandle<ClipboardCopyResult>>
    copyDocument(const QUuid& id, ImageClipboard::Completion completion);

    // Shared services.
    ShotStore& store() const { return *m_services.store; }
    const std::shared_ptr<ShotStore>& storeService() const { return m_services.store; }
    ShotRendering& rendering() const { return *m_services.rendering; }
    const std::shared_ptr<ShotRendering>& renderingService() const { return m_services.rendering; }
    ImageClipboard& clipboard() { return m_clipboard; }
    PNGFileExports& fileExports() { return m_fileExports; }
    PinPreferences& pinPreferences() const { return *m_services.pinPreferences; }
    // Remembers a shot's pin options across launches, making room when the store is full.
    void savePinState(const ReferencePinState& state, const QUuid& id) {
        m_pinKeeper.save(state, id);
    }
    ShotEditors& editors() const { return *m_services.editors; }
    // Null when shots have no text window.
    ShotTexts* texts() const { return m_services.texts.get(); }
    UserDefaults& defaults() const { return *m_services.defaults; }
    const std::shared_ptr<UserDefaults>& sharedDefaults() const { return m_services.defaults; }
    OutputFolderPreferences& outputFolders() const { return *m_services.outputFolders; }
    DocumentReferences& references() override { return m_references; }
    // The project package work of every shot and of the shell.
    ProjectFileOperations& projectFiles() { return m_projectFiles; }
    const ProjectDestinationChooser& projectDestinationChooser() const {
        return m_services.chooseProjectDestination;
    }
    ShotDragFiles& dragFiles() { return m_dragFiles; }
    // The promised-file writes of the process, handed to the clip drags; the quit drains them.
    FilePromiseWrites& promiseWrites() { return m_promiseWrites; }
    const SaveLocationChooser& saveLocationChooser() const { return m_services.chooseSaveLocation; }
    std::vector<ShotScreen> screens() const { return m_services.screens(); }

    // What project file work needs of the workspace.
    Task<void> acceptProject(ImportedProject project) override;
    Task<std::optional<StoredText>> storedText(QUuid id) override;
    Task<ShotDocument> storedDocument(QUuid id) override;
    void presentImported(std::shared_ptr<DocumentSession> session,
                         std::shared_ptr<DocumentReference> hold) override;
    bool isShotOpen(const QUuid& id) const override { return shot(id) != nullptr; }
    void announceLibraryChange() override { emit libraryDidChange(); }
    void reportOutputFailure(const QString& message) override;

    // Raised by the shots; set by the application.
    std::function<void(const ShotError&)> onError;
    std::function<void(const QString&)> onOutputFailure;
    // A dropped image file: its URL, the drop point (screen points, y up) and the window.
    std::function<void(const QUrl&, QPointF, QWidget*)> onImageFileDrop;
    // A shot asks for its image to be combined with others.
    std::function<void(std::vector<RenderSnapshot>)> onCombineSnapshots;

signals:
    void libraryDidChange();

private:
    struct ReopenCompletion {
        std::function<void()> success;
        std::function<void(const QString&)> failure;
    };

    void reportError(const ShotError& error) const;
    ShotController* commandOwner(const QWidget* window) const;
    Task<void> runStorage(std::weak_ptr<bool> alive);
    Task<StorageReport> storagePass(std::weak_ptr<bool> alive, StorageOperation operation);
    Task<void> reopenDocument(std::weak_ptr<bool> alive, QUuid id,
                              std::shared_ptr<DocumentReference> hold);
    void finishReopen(const QUuid& id, const std::optional<QString>& failure, bool cancelled);
    void installChangeCallback(const std::shared_ptr<DocumentSession>& session,
                               ShotController* controller);
    void observeApplication();
    QSet<QUuid> openShotIDs() const;

    ShotWorkspaceServices m_services;
    ImageClipboard m_clipboard;
    PNGFileExports m_fileExports;
    DocumentReferences m_references;
    ShotDragFiles m_dragFiles;
    FilePromiseWrites m_promiseWrites;
    ProjectFileOperations m_projectFiles;

    std::map<QUuid, std::unique_ptr<ShotController>> m_shots;
    ShotPinKeeper m_pinKeeper{m_services.pinPreferences, m_services.store,
                              [this] { return openShotIDs(); }};
    std::map<QUuid, std::shared_ptr<DocumentReference>> m_shotReferences;
    std::map<QUuid, std::unique_ptr<LatestCheckpointWriter<RenderSnapshot>>> m_checkpoints;
    // The shots whose last checkpoint failed, with the store's text.
    std::map<QUuid, QString> m_checkpointFailures;
    std::optional<QUuid> m_activeID;
    std::optional<QUuid> m_activeBeforeHiding;
    bool m_referencesAreHidden = false;

    std::vector<StorageOperation> m_storageQueue;
    std::optional<TaskHandle<void>> m_storageTask;
    StorageState m_storageState;

    bool m_acceptingReopens = true;
    std::map<QUuid, TaskHandle<void>> m_pendingReopens;
    std::map<QUuid, std::vector<ReopenCompletion>> m_reopenCompletions;

    // Ends with the workspace: callbacks and tasks test it before touching the workspace.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    // The storage passes and reopens: cancelled when the workspace goes.
    TaskScope m_tasks{MainExecutor::shared()};
};

} // namespace vistrel
