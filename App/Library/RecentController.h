#pragma once

// The library window's controller: it lists every shot and clip of the library newest first,
// filters and searches them as the user types, acts on the selection (copy, reopen, text,
// combine, guide, tags, rename, keep, trash, export) and shows late failures in its note line.
//
//     auto recent = std::make_unique<RecentController>(workspace);
//     recent->show();                // shows the window and refreshes the list
//
// Bursts of library changes become one refresh 0.15 s after the last; a refresh or search that
// a newer one overtakes, or that finishes after the window was hidden, closed or minimised,
// publishes nothing (every result carries a UUID token that is compared when it arrives).
// Every change of an item runs as one tracked task under its id, through the item's open window
// when it has one; the quit waits for them (prepareToTerminate).

#include "App/Library/RecentItem.h"
#include "App/Library/RecentPrompts.h"
#include "App/Library/RecentQuery.h"
#include "App/Library/RecentWorkspace.h"

#include "VistrelKit/ImageOutput/OutputResults.h"
#include "VistrelKit/Library/LibraryBulkExports.h"
#include "VistrelKit/Library/LocalSearchIndex.h"
#include "VistrelKit/Runtime/Clock.h"
#include "VistrelKit/Runtime/MainExecutor.h"
#include "VistrelKit/Runtime/TaskScope.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QUuid>

#include <exception>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

class QAbstractButton;
class QLabel;
class QLineEdit;
class QMenu;
class QWidget;

namespace vistrel {

class ChromeButton;
class ChromeTextButton;
class ClipThumbnails;
class DocumentReference;
class DocumentThumbnails;
class KeyboardPopUpButton;
class StorageStatusView;
class RecentElidedLabel;
class RecentList;
class RecentSegments;
class RecentThumbnailCell;
class RecentWindow;

struct RecentControllerServices {
    // Sleeps of the change coalescing and the typing debounce.
    Clock* clock = nullptr; // the continuous clock by default
    // Thumbnail services; over the workspace's stores by default.
    std::shared_ptr<DocumentThumbnails> thumbnails;
    std::shared_ptr<ClipThumbnails> clipThumbnails;
    // The tag and rename sheets and the bulk export's folder panel; window-modal by default.
    RecentTextAsker askText;
    RecentFolderChooser chooseFolder;
    // Set: the content is built under this view and no window is made (the self-check).
    QWidget* detachedRoot = nullptr;
};

class RecentController : public QObject {
    Q_OBJECT

public:
    using Services = RecentControllerServices;

    static constexpr auto refreshDelay = std::chrono::milliseconds(150);
    static constexpr auto searchDelay = std::chrono::milliseconds(100);
    // Combining needs 2 to this many images, a guide 1 to this many.
    static constexpr std::size_t selectionImageLimit = 64;

    explicit RecentController(std::shared_ptr<RecentWorkspace> workspace, Services services = {});
    ~RecentController() override;

    RecentWindow* window() const { return m_window.get(); }
    // Brings the window forward on the active shot's screen and refreshes the list.
    void show();

    // Refreshing: a fresh refresh while the window is on screen, else nothing.
    void reload();
    // Cancels the running refresh; the token of the next one.
    QUuid beginRefresh();
    Task<void> refresh(QUuid generation);

    // Searching. `applySearch` recomputes the visible rows from the last listing and the
    // controls; `scheduleSearch` runs it 0.1 s after the last of a burst of changes.
    Task<void> applySearch();
    void scheduleSearch();
    void changeFilters() { scheduleSearch(); }
    void clearFilters();

    // Makes every pending result of the presentation stale.
    void retirePresentation();
    void windowDidDeminiaturize();
    // Shows a late failure in the note line while its presentation is current; a database
    // failure of the search index rebuilds it.
    void showWorkFailure(const std::exception_ptr& error, const QUuid& presentation);

    // The buttons' states and the note line, computed afresh from the selection, the segment
    // and the work under way.
    void updateActions();
    bool isBusy(const QUuid& id) const;
    bool canCopySelection() const;

    // Commands on the selection; each does nothing when its selection does not qualify.
    void copySelectedImage();
    void reopen();
    void showSelectedText();
    void combineSelected();
    void createGuide();
    void openGuides();
    void showManagement();
    void exportSelectedClip();
    void editTags();
    void renameSelected();
    void toggleKeep();
    void toggleTrash();
    void moveTrash();
    void beginBulkExport(std::vector<RecentItem> items);
    void startBulkExport(std::vector<RecentItem> items, const QString& folder);
    void retryBulkExport();

    // One change of one item as a tracked task; refused while the item is busy or the window
    // no longer accepts work. The operation runs on the main thread and throws its failure.
    using ChangeOperation = std::function<Task<void>()>;
    void change(const QUuid& id, ChangeOperation operation);

    // Quitting. `stopAcceptingChanges` is the first step, which the shell takes when the quit
    // is asked for; prepareToTerminate() then waits for every change and export and returns
    // the failures of those that ended meanwhile.
    void stopAcceptingChanges();
    void resumeAcceptingChanges();
    Task<QStringList> prepareToTerminate();
    bool isAcceptingChanges() const { return m_acceptingChanges; }

    // The built-in check over a library of two stored shots (one with stored text holding
    // "NATIVE_SAVED_TOKEN" and the tag 업무): ten named checks; throws what a refresh or a
    // search throws.
    static Task<std::map<QString, bool>>
    verifyDetachedLibrary(std::shared_ptr<RecentWorkspace> workspace);

    // Installed by the shell: the selected shots, in row order, to a new guide or to the
    // composition window, and the guide library.
    std::function<void(std::vector<QUuid>)> onCreateGuide;
    std::function<void(std::vector<QUuid>)> onCombineImages;
    std::function<void()> onOpenGuides;

    void cancelThumbnailRequests();
    void resumeThumbnailRequests();

    // What the window shows.
    const std::vector<RecentItem>& documents() const { return m_documents; }
    const std::vector<RecentItem>& allDocuments() const { return m_allDocuments; }
    const QHash<QUuid, QStringList>& itemTags() const { return m_itemTags; }
    const std::optional<QString>& workFeedback() const { return m_workFeedback; }
    const QUuid& presentationGeneration() const { return m_presentationGeneration; }
    std::vector<RecentItem> selectedItems() const;
    // The only selected item; none for no selection or several.
    std::optional<RecentItem> selected() const;
    const std::vector<RecentItem>& failedExports() const { return m_failedExports; }
    const std::set<QUuid>& bulkIDs() const { return m_bulkIDs; }
    const std::set<QUuid>& opening() const { return m_opening; }
    bool isChanging(const QUuid& id) const { return m_changes.contains(id); }
    std::size_t runningChanges() const { return m_changes.size(); }
    const std::optional<QUuid>& copyingID() const { return m_copyingID; }
    const std::shared_ptr<LocalSearchIndex>& searchIndex() const { return m_searchIndex; }
    bool isRecoveringSearch() const { return m_recoveringSearch; }
    bool isRefreshing() const { return m_loadTask.has_value(); }
    bool isSearchPending() const;
    QString indexPath() const;

    // The controls.
    QLineEdit* search() const { return m_search; }
    QLineEdit* tagFilter() const { return m_tagFilter; }
    KeyboardPopUpButton* mediaFilter() const { return m_mediaFilter; }
    KeyboardPopUpButton* dateFilter() const { return m_dateFilter; }
    RecentSegments* filter() const { return m_filter; }
    RecentList* table() const { return m_table; }
    QWidget* emptyState() const { return m_emptyState; }
    RecentElidedLabel* note() const { return m_note; }
    ChromeTextButton* finderTrash() const { return m_finderTrash; }
    ChromeTextButton* renameButton() const { return m_renameButton; }
    ChromeButton* textButton() const { return m_textButton; }
    ChromeTextButton* combineButton() const { return m_combineButton; }
    ChromeTextButton* guideButton() const { return m_guideButton; }
    ChromeTextButton* tagsButton() const { return m_tagsButton; }
    ChromeTextButton* retryExportButton() const { return m_retryExportButton; }
    ChromeTextButton* reopenButton() const { return m_reopenButton; }
    ChromeTextButton* copyButton() const { return m_copyButton; }
    ChromeTextButton* exportButton() const { return m_exportButton; }
    ChromeTextButton* keepButton() const { return m_keepButton; }
    ChromeTextButton* trashButton() const { return m_trashButton; }
    ChromeButton* managementButton() const { return m_managementButton; }
    // The More menu while it is open.
    QMenu* managementMenu() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct CopyFeedback {
        QUuid id;
        QString message;
    };
    struct BulkRun;
    using Action = void (RecentController::*)();

    void buildWindow();
    void buildContent(QWidget* root);
    void makeActionButtons();
    QWidget* makeHeaderRow();
    QWidget* makeFilterRow();
    QWidget* makeActionRow();
    QWidget* makeStatusArea();
    QWidget* makeEmptyState();
    void placeWindow();
    void observeLibrary();
    void controlTextDidChange(QObject* field);
    RecentQuery currentQuery() const;
    bool isOnScreen() const;

    void configureThumbnail(RecentThumbnailCell& cell, const RecentItem& item, const QString& title,
                            int row);

    static Task<void> loaded(QPointer<RecentController> self, QUuid generation, QUuid presentation);
    static Task<void> refreshed(QPointer<RecentController> self, QUuid generation);
    static Task<std::optional<QString>> indexOpened(QPointer<RecentController> self, QString path);
    static Task<void> searched(QPointer<RecentController> self);
    static Task<void> debounced(QPointer<RecentController> self, Clock& clock);
    static Task<void> delayedReload(QPointer<RecentController> self, Clock& clock);
    static Task<void> recovered(QPointer<RecentController> self,
                                std::shared_ptr<LocalSearchIndex> damaged, QString path);

    // The commands' parts.
    bool qualifiesAsImages(const std::vector<RecentItem>& items, std::size_t least) const;
    void withSelectedImage(RecentWorkspace::ShotCommand command);
    void finishOpening(const QUuid& id);
    void stepAside(const QUuid& presentation);
    void copied(const QUuid& request, const QUuid& id, const ClipboardCopyResult& result);
    void applyTags(const std::vector<RecentItem>& items, const QString& text);
    ChangeOperation tagOperation(const RecentItem& item, QStringList tags) const;
    ChangeOperation renameOperation(const RecentItem& item, QString title) const;
    ChangeOperation keepOperation(const RecentItem& item, bool kept) const;
    ChangeOperation trashOperation(const RecentItem& item) const;
    void exportReopenedClip(const QUuid& id, std::exception_ptr error);
    static Task<void> changed(QPointer<RecentController> self,
                              std::shared_ptr<RecentWorkspace> workspace,
                              std::shared_ptr<DocumentReference> hold, ChangeOperation operation,
                              QUuid presentation, QUuid id);
    static Task<void> bulkExported(QPointer<RecentController> self, std::shared_ptr<BulkRun> run);
    static Task<void> retried(QPointer<RecentController> self,
                              std::shared_ptr<RecentWorkspace> workspace,
                              std::vector<RecentItem> items);
    void finishBulkExport(const BulkRun& run, const LibraryBulkExportReport& report);
    void failBulkExport(const BulkRun& run, const std::exception_ptr& error);

    const std::shared_ptr<RecentWorkspace> m_workspace;
    Clock& m_clock;
    const std::shared_ptr<DocumentThumbnails> m_thumbnails;
    const std::shared_ptr<ClipThumbnails> m_clipThumbnails;
    const RecentTextAsker m_askText;
    const RecentFolderChooser m_chooseFolder;

    std::unique_ptr<RecentWindow> m_window;
    QLineEdit* m_search = nullptr;
    QLineEdit* m_tagFilter = nullptr;
    KeyboardPopUpButton* m_mediaFilter = nullptr;
    KeyboardPopUpButton* m_dateFilter = nullptr;
    RecentSegments* m_filter = nullptr;
    RecentList* m_table = nullptr;
    QWidget* m_emptyState = nullptr;
    RecentElidedLabel* m_note = nullptr;
    StorageStatusView* m_storageLine = nullptr;
    ChromeTextButton* m_finderTrash = nullptr;
    ChromeTextButton* m_retryExportButton = nullptr;
    ChromeTextButton* m_renameButton = nullptr;
    ChromeButton* m_textButton = nullptr;
    ChromeTextButton* m_combineButton = nullptr;
    ChromeTextButton* m_guideButton = nullptr;
    ChromeTextButton* m_tagsButton = nullptr;
    ChromeTextButton* m_reopenButton = nullptr;
    ChromeTextButton* m_copyButton = nullptr;
    ChromeTextButton* m_exportButton = nullptr;
    ChromeTextButton* m_keepButton = nullptr;
    ChromeTextButton* m_trashButton = nullptr;
    ChromeButton* m_managementButton = nullptr;
    QPointer<QObject> m_managementMenu;
    // What each action button sends.
    std::map<const QAbstractButton*, Action> m_buttonActions;
    // The rename, tags, keep and trash buttons sit in no view: the More menu mirrors them.
    std::unique_ptr<QWidget> m_menuButtons;

    std::vector<RecentItem> m_documents;
    std::vector<RecentItem> m_allDocuments;
    QHash<QUuid, QStringList> m_itemTags;
    std::shared_ptr<LocalSearchIndex> m_searchIndex;
    std::optional<TaskHandle<std::optional<QString>>> m_indexOpening;
    bool m_recoveringSearch = false;
    // Whether an input method is composing in a field: no search runs on half a character.
    bool m_composing = false;

    QUuid m_loadGeneration = QUuid::createUuid();
    QUuid m_searchGeneration = QUuid::createUuid();
    QUuid m_presentationGeneration = QUuid::createUuid();
    QUuid m_thumbnailGeneration = QUuid::createUuid();
    std::optional<TaskHandle<void>> m_loadTask;
    std::optional<TaskHandle<void>> m_searchTask;
    std::optional<TaskHandle<void>> m_refreshDelay;
    std::optional<QString> m_workFeedback;

    // Work on items.
    bool m_acceptingChanges = true;
    QStringList m_terminationFailures;
    std::map<QUuid, TaskHandle<void>> m_changes;
    std::set<QUuid> m_opening;
    std::set<QUuid> m_bulkIDs;
    std::vector<RecentItem> m_failedExports;
    QUuid m_copyGeneration = QUuid::createUuid();
    std::optional<QUuid> m_copyingID;
    std::optional<CopyFeedback> m_copyFeedback;
    std::optional<TaskHandle<ClipboardCopyResult>> m_pendingCopy;

    // Last: its tasks are cancelled before anything they use goes.
    TaskScope m_tasks{MainExecutor::shared()};
};

} // namespace vistrel
