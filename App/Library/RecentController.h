#pragma once

// The library window's controller: it lists every shot and clip of the library newest first,
// filters and searches them as the user types, and shows late failures in its note line.
//
//     auto recent = std::make_unique<RecentController>(workspace);
//     recent->show();                // shows the window and refreshes the list
//
// Bursts of library changes become one refresh 0.15 s after the last; a refresh or search that
// a newer one overtakes, or that finishes after the window was hidden, closed or minimised,
// publishes nothing (every result carries a UUID token that is compared when it arrives).

#include "App/Library/RecentItem.h"
#include "App/Library/RecentQuery.h"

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
#include <vector>

class QLabel;
class QLineEdit;
class QWidget;

namespace vistrel {

class ChromeButton;
class ChromeTextButton;
class ClipThumbnails;
class DocumentThumbnails;
class KeyboardPopUpButton;
class LibraryStorageLine;
class RecentElidedLabel;
class RecentList;
class RecentSegments;
class RecentThumbnailCell;
class RecentWindow;
class RecentWorkspace;

struct RecentControllerServices {
    // Sleeps of the change coalescing and the typing debounce.
    Clock* clock = nullptr; // the continuous clock by default
    // Thumbnail services; over the workspace's stores by default.
    std::shared_ptr<DocumentThumbnails> thumbnails;
    std::shared_ptr<ClipThumbnails> clipThumbnails;
};

class RecentController : public QObject {
    Q_OBJECT

public:
    using Services = RecentControllerServices;

    static constexpr auto refreshDelay = std::chrono::milliseconds(150);
    static constexpr auto searchDelay = std::chrono::milliseconds(100);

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

    // The buttons' states and the note line. The commands arrive with the next steps of the
    // window: until then every action stays disabled.
    void updateActions();

    void cancelThumbnailRequests();
    void resumeThumbnailRequests();

    // What the window shows.
    const std::vector<RecentItem>& documents() const { return m_documents; }
    const std::vector<RecentItem>& allDocuments() const { return m_allDocuments; }
    const QHash<QUuid, QStringList>& itemTags() const { return m_itemTags; }
    const std::optional<QString>& workFeedback() const { return m_workFeedback; }
    std::vector<RecentItem> selectedItems() const;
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
    const std::vector<QWidget*>& actionButtons() const { return m_actionButtons; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildWindow();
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
    static Task<void> searched(QPointer<RecentController> self);
    static Task<void> debounced(QPointer<RecentController> self, Clock& clock);
    static Task<void> delayedReload(QPointer<RecentController> self, Clock& clock);
    static Task<void> recovered(QPointer<RecentController> self,
                                std::shared_ptr<LocalSearchIndex> damaged, QString path);

    const std::shared_ptr<RecentWorkspace> m_workspace;
    Clock& m_clock;
    const std::shared_ptr<DocumentThumbnails> m_thumbnails;
    const std::shared_ptr<ClipThumbnails> m_clipThumbnails;

    std::unique_ptr<RecentWindow> m_window;
    QLineEdit* m_search = nullptr;
    QLineEdit* m_tagFilter = nullptr;
    KeyboardPopUpButton* m_mediaFilter = nullptr;
    KeyboardPopUpButton* m_dateFilter = nullptr;
    RecentSegments* m_filter = nullptr;
    RecentList* m_table = nullptr;
    QWidget* m_emptyState = nullptr;
    RecentElidedLabel* m_note = nullptr;
    LibraryStorageLine* m_storageLine = nullptr;
    ChromeTextButton* m_finderTrash = nullptr;
    ChromeTextButton* m_retryExportButton = nullptr;
    std::vector<QWidget*> m_actionButtons;

    std::vector<RecentItem> m_documents;
    std::vector<RecentItem> m_allDocuments;
    QHash<QUuid, QStringList> m_itemTags;
    std::shared_ptr<LocalSearchIndex> m_searchIndex;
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

    // Last: its tasks are cancelled before anything they use goes.
    TaskScope m_tasks{MainExecutor::shared()};
};

} // namespace vistrel
