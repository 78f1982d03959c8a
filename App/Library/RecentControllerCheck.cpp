// The library window's built-in check: a controller without a window, driven through its own
// refresh, search, filters, selection and action state over a fixture library.

#include "App/Library/RecentController.h"

#include "App/Kit/Controls/ChromeTextButton.h"
#include "App/Kit/Controls/KeyboardPopUpButton.h"
#include "App/Library/RecentList.h"
#include "App/Library/RecentSegments.h"

#include <QApplication>
#include <QLineEdit>
#include <QWindow>

namespace vistrel {

namespace {

const QString savedToken = QStringLiteral("NATIVE_SAVED_TOKEN");
const QString fixtureTag = QStringLiteral("업무");

// The check runs only where no window may show; anything else is a programming error. With
// none of its windows visible the application cannot be the active one.
void requireHiddenApplication() {
    if (!qApp)
        qFatal("The library self-check needs the application object");
    for (const QWindow* window : QGuiApplication::topLevelWindows())
        if (window->isVisible())
            qFatal("The library self-check needs an application without visible windows");
}

std::optional<QUuid> firstRowID(const std::vector<RecentItem>& rows) {
    if (rows.empty())
        return std::nullopt;
    return rows.front().id();
}

} // namespace

Task<std::map<QString, bool>>
RecentController::verifyDetachedLibrary(std::shared_ptr<RecentWorkspace> workspace) {
    requireHiddenApplication();
    const qsizetype windowCount = QGuiApplication::allWindows().size();
    auto root = std::make_unique<QWidget>();
    root->resize(820, 440);
    auto controller = std::make_unique<RecentController>(std::move(workspace),
                                                         Services{.detachedRoot = root.get()});
    RecentController& recent = *controller;
    const auto awaitSearch = [&recent]() -> Task<void> {
        if (recent.m_searchTask && recent.isSearchPending())
            co_await recent.m_searchTask->valueOnceEnded();
        co_await resumeOnMainThread();
    };
    const auto rowCount = [&recent] { return recent.m_documents.size(); };

    std::map<QString, bool> checks;
    co_await recent.refresh(recent.beginRefresh());
    checks[QStringLiteral("library_detached_refresh_loads_metadata")] = rowCount() == 2;

    recent.m_search->setText(savedToken);
    co_await recent.applySearch();
    checks[QStringLiteral("library_saved_body_query_is_connected")] = rowCount() == 1;

    const std::optional<QUuid> remembered = firstRowID(recent.m_documents);
    recent.m_table->selectRows({0});
    recent.m_search->setText(QStringLiteral("tag:") + fixtureTag);
    co_await recent.applySearch();
    const std::optional<RecentItem> kept = recent.selected();
    checks[QStringLiteral("library_tag_query_preserves_selection")] =
        (kept ? std::optional(kept->id()) : std::nullopt) == remembered;

    recent.m_search->setText({});
    co_await recent.applySearch();
    recent.m_mediaFilter->setCurrentIndex(2);
    recent.scheduleSearch();
    co_await awaitSearch();
    checks[QStringLiteral("library_media_filter_action_applies_query")] = rowCount() == 0;

    recent.m_mediaFilter->setCurrentIndex(0);
    recent.m_tagFilter->setText(fixtureTag);
    recent.controlTextDidChange(recent.m_tagFilter);
    co_await awaitSearch();
    checks[QStringLiteral("library_tag_field_action_applies_query")] =
        rowCount() == 1 && remembered && recent.m_documents.front().id() == *remembered;

    recent.clearFilters();
    co_await awaitSearch();
    checks[QStringLiteral("library_clear_filters_restores_metadata_rows")] = rowCount() == 2;

    std::vector<int> all;
    for (int row = 0; row < int(rowCount()); ++row)
        all.push_back(row);
    recent.m_table->selectRows(all);
    recent.updateActions();
    checks[QStringLiteral("library_multi_selection_actions_are_safe")] =
        recent.selectedItems().size() == 2 && !recent.selected() &&
        !recent.m_copyButton->isEnabled() && !recent.m_renameButton->isEnabled() &&
        recent.m_tagsButton->isEnabled() && recent.m_exportButton->isEnabled();

    const auto bound = [&recent](const QAbstractButton* button, Action action) {
        const auto found = recent.m_buttonActions.find(button);
        return found != recent.m_buttonActions.end() && found->second == action;
    };
    checks[QStringLiteral("library_native_action_bindings")] =
        bound(recent.m_renameButton, &RecentController::renameSelected) &&
        bound(recent.m_tagsButton, &RecentController::editTags) &&
        bound(recent.m_exportButton, &RecentController::exportSelectedClip);

    recent.m_filter->setSelectedSegment(2);
    co_await recent.applySearch();
    checks[QStringLiteral("library_trash_filter_remains_separate")] = rowCount() == 0;

    recent.retirePresentation();
    checks[QStringLiteral("library_probe_created_no_window")] =
        !recent.window() && !root->windowHandle() &&
        QGuiApplication::allWindows().size() == windowCount;

    controller.reset();
    root.reset();
    co_return checks;
}

} // namespace vistrel
