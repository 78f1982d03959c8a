// Construction, the window's layout, the change observers, starting refreshes, retiring the
// presentation and the failure line.

#include "App/Library/RecentController.h"

#include "App/Kit/Chrome/Chrome.h"
#include "App/Kit/Chrome/ChromeFont.h"
#include "App/Kit/Chrome/ChromeSurfaceView.h"
#include "App/Kit/Controls/ChromeButton.h"
#include "App/Kit/Controls/ChromeTextButton.h"
#include "App/Kit/Controls/KeyboardPopUpButton.h"
#include "App/Library/RecentElidedLabel.h"
#include "App/Library/RecentFailure.h"
#include "App/Library/RecentList.h"
#include "App/Library/RecentSegments.h"
#include "App/Library/RecentThumbnailCell.h"
#include "App/Library/RecentWindow.h"
#include "App/Library/RecentWorkspace.h"
#include "App/Settings/StorageStatusView.h"

#include "VistrelKit/Clips/ClipThumbnails.h"
#include "VistrelKit/Document/DocumentThumbnails.h"
#include "VistrelKit/Library/DocumentStore.h"
#include "VistrelKit/Localisation/L10n.h"
#include "VistrelKit/Runtime/SystemClock.h"

#include <QApplication>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QVBoxLayout>

namespace vistrel {

namespace {

std::shared_ptr<DocumentThumbnails> shotThumbnails(const std::shared_ptr<DocumentStore>& store) {
    return std::make_shared<DocumentThumbnails>(
        [store](ShotDocument document) { return store->thumbnail(std::move(document)); });
}

QWidget* horizontalDivider() {
    auto* divider = new ChromeSurfaceView(ChromeSurfaceView::Kind::divider);
    divider->setFixedHeight(1);
    return divider;
}

QWidget* fixedRow(QBoxLayout* layout, int height) {
    auto* widget = new QWidget;
    layout->setContentsMargins(0, 0, 0, 0);
    widget->setLayout(layout);
    widget->setFixedHeight(height);
    return widget;
}

} // namespace

RecentController::RecentController(std::shared_ptr<RecentWorkspace> workspace, Services services)
    : m_workspace(std::move(workspace))
    , m_clock(services.clock ? *services.clock : ContinuousClock::shared())
    , m_thumbnails(services.thumbnails ? std::move(services.thumbnails)
                                       : shotThumbnails(m_workspace->documentStore()))
    , m_clipThumbnails(services.clipThumbnails ? std::move(services.clipThumbnails)
                       : m_workspace->clipStore()
                           ? std::make_shared<ClipThumbnails>(m_workspace->clipStore())
                           : nullptr)
    , m_askText(services.askText ? std::move(services.askText) : RecentTextAsker(&askInSheet))
    , m_chooseFolder(services.chooseFolder ? std::move(services.chooseFolder)
                                           : RecentFolderChooser(&chooseExportFolder)) {
    if (services.detachedRoot)
        buildContent(services.detachedRoot);
    else
        buildWindow();
    observeLibrary();
    updateActions();
}

RecentController::~RecentController() {
    m_tasks.cancel();
    if (m_window)
        m_window->recent = nullptr;
}

void RecentController::buildWindow() {
    m_window = std::make_unique<RecentWindow>();
    m_window->recent = this;
    m_window->setWindowTitle(L10n::uiRecentTitle());
    m_window->resize(820, 440);
    m_window->setMinimumSize(790, 360);
    m_window->copyImage = [this] { copySelectedImage(); };
    buildContent(m_window.get());
}

void RecentController::buildContent(QWidget* rootView) {
    m_table = new RecentList;
    m_table->setAccessibleName(L10n::localCaptureList());
    m_table->setSource({
        .rowCount = [this] { return int(m_documents.size()); },
        .configure =
            [this](RecentThumbnailCell& cell, int index) {
                const RecentItem& item = m_documents.at(std::size_t(index));
                configureThumbnail(cell, item, recentRowTitle(item, m_itemTags.value(item.id())),
                                   index);
            },
        .added = [](RecentThumbnailCell& cell, int) { cell.startThumbnail(); },
        .removed = [](RecentThumbnailCell& cell, int) { cell.cancelThumbnail(); },
    });
    connect(m_table, &RecentList::selectionChanged, this, &RecentController::updateActions);
    connect(m_table, &RecentList::activated, this, &RecentController::reopen);

    auto* listArea = new QGridLayout;
    listArea->setContentsMargins(0, 0, 0, 0);
    listArea->addWidget(m_table, 0, 0);
    listArea->addWidget(makeEmptyState(), 0, 0, Qt::AlignCenter);

    auto* root = new QVBoxLayout(rootView);
    root->setContentsMargins(0, 12, 0, 10);
    root->setSpacing(0);
    const auto padded = [root](QWidget* widget, int margin, int above) {
        root->addSpacing(above);
        auto* line = new QHBoxLayout;
        line->setContentsMargins(margin, 0, margin, 0);
        line->addWidget(widget);
        root->addLayout(line);
    };
    padded(makeHeaderRow(), 20, 0);
    padded(makeFilterRow(), 20, 8);
    padded(makeActionRow(), 20, 10);
    padded(horizontalDivider(), 20, 10);
    root->addSpacing(4);
    auto* list = new QHBoxLayout;
    list->setContentsMargins(12, 0, 12, 0);
    list->addLayout(listArea);
    root->addLayout(list, 1);
    root->addSpacing(4);
    padded(horizontalDivider(), 20, 0);
    padded(makeStatusArea(), 20, 10);
}

QWidget* RecentController::makeHeaderRow() {
    auto* title = new QLabel(L10n::uiRecentTitle());
    title->setFont(ChromeFont::interface(16, QFont::DemiBold));
    m_search = new QLineEdit;
    m_search->setObjectName(QStringLiteral("recent.search"));
    m_search->setPlaceholderText(L10n::librarySearchHelp());
    m_search->setToolTip(L10n::librarySearchHelp());
    m_search->setClearButtonEnabled(true);
    m_search->setMinimumWidth(190);
    m_filter = new RecentSegments({L10n::recents(), L10n::keptItems(), L10n::trash()});
    m_filter->setObjectName(QStringLiteral("recent.filter"));
    connect(m_filter, &RecentSegments::chosen, this, &RecentController::reload);
    auto* guides = new ChromeButton(QStringLiteral("list.number"), L10n::uiRecentGuides());
    guides->setObjectName(QStringLiteral("recent.guides"));
    connect(guides, &QAbstractButton::clicked, this, &RecentController::openGuides);
    auto* layout = new QHBoxLayout;
    layout->setSpacing(8);
    layout->addWidget(title);
    layout->addWidget(m_search, 1);
    layout->addStretch(0);
    layout->addWidget(m_filter);
    layout->addWidget(guides);
    return fixedRow(layout, 28);
}

QWidget* RecentController::makeFilterRow() {
    m_mediaFilter = new KeyboardPopUpButton;
    m_mediaFilter->setObjectName(QStringLiteral("recent.media"));
    m_mediaFilter->addItems({L10n::uiAllTypes(), L10n::uiImages(), L10n::uiClips()});
    m_mediaFilter->setAccessibleName(L10n::uiAllTypes());
    m_dateFilter = new KeyboardPopUpButton;
    m_dateFilter->setObjectName(QStringLiteral("recent.dates"));
    m_dateFilter->addItems({L10n::uiAllDates(), L10n::uiToday(), L10n::uiLastWeek()});
    m_dateFilter->setAccessibleName(L10n::uiAllDates());
    for (KeyboardPopUpButton* popUp : {m_mediaFilter, m_dateFilter})
        connect(popUp, &QComboBox::activated, this, &RecentController::changeFilters);
    m_tagFilter = new QLineEdit;
    m_tagFilter->setObjectName(QStringLiteral("recent.tags"));
    m_tagFilter->setPlaceholderText(L10n::uiTags());
    m_tagFilter->setClearButtonEnabled(true);
    m_tagFilter->setFixedWidth(160);
    for (QLineEdit* field : {m_search, m_tagFilter}) {
        field->installEventFilter(this);
        connect(field, &QLineEdit::textChanged, this,
                [this, field] { controlTextDidChange(field); });
    }
    auto* clear = new ChromeTextButton(L10n::uiFilterClear());
    clear->setObjectName(QStringLiteral("recent.clearFilters"));
    connect(clear, &QAbstractButton::clicked, this, &RecentController::clearFilters);
    auto* layout = new QHBoxLayout;
    layout->setSpacing(10);
    layout->addWidget(m_mediaFilter);
    layout->addWidget(m_dateFilter);
    layout->addWidget(m_tagFilter);
    layout->addStretch(1);
    layout->addWidget(clear);
    return fixedRow(layout, 28);
}

QWidget* RecentController::makeActionRow() {
    const auto button = [this](const QString& title, const char* name, Action action) {
        auto* made = new ChromeTextButton(title);
        made->setObjectName(QString::fromLatin1(name));
        m_buttonActions.emplace(made, action);
        connect(made, &QAbstractButton::clicked, this, action);
        return made;
    };
    m_reopenButton = button(L10n::reopen(), "recent.reopen", &RecentController::reopen);
    m_reopenButton->setEmphasized(true);
    m_copyButton = button(L10n::copyImage(), "recent.copy", &RecentController::copySelectedImage);
    m_copyButton->setToolTip(L10n::copyImageShortcut());
    m_textButton = new ChromeButton(QStringLiteral("text.viewfinder"), L10n::extractText());
    m_textButton->setObjectName(QStringLiteral("recent.text"));
    connect(m_textButton, &QAbstractButton::clicked, this, &RecentController::showSelectedText);
    m_exportButton =
        button(L10n::clipExport(), "recent.export", &RecentController::exportSelectedClip);
    m_combineButton =
        button(L10n::compositionMenu(), "recent.combine", &RecentController::combineSelected);
    m_guideButton =
        button(L10n::guideFromSelection(), "recent.guide", &RecentController::createGuide);
    m_managementButton = new ChromeButton(QStringLiteral("ellipsis"), L10n::uiAdvanced());
    m_managementButton->setObjectName(QStringLiteral("recent.more"));
    connect(m_managementButton, &QAbstractButton::clicked, this, &RecentController::showManagement);
    m_retryExportButton = button(L10n::libraryRetryExport(), "recent.retryExport",
                                 &RecentController::retryBulkExport);
    m_retryExportButton->hide();
    m_finderTrash =
        button(L10n::moveAppTrash(), "recent.finderTrash", &RecentController::moveTrash);
    m_finderTrash->setToolTip(L10n::moveAppTrashHelp());
    m_finderTrash->hide();

    m_menuButtons = std::make_unique<QWidget>();
    m_renameButton =
        button(L10n::libraryRename(), "recent.rename", &RecentController::renameSelected);
    m_tagsButton = button(L10n::libraryTags(), "recent.tags", &RecentController::editTags);
    m_keepButton = button(L10n::keep(), "recent.keep", &RecentController::toggleKeep);
    m_trashButton = button(L10n::moveToTrash(), "recent.trash", &RecentController::toggleTrash);
    for (ChromeTextButton* held : {m_renameButton, m_tagsButton, m_keepButton, m_trashButton})
        held->setParent(m_menuButtons.get());

    auto* layout = new QHBoxLayout;
    layout->setSpacing(6);
    for (QWidget* placed :
         std::initializer_list<QWidget*>{m_reopenButton, m_copyButton, m_textButton, m_exportButton,
                                         m_combineButton, m_guideButton})
        layout->addWidget(placed);
    layout->addStretch(1);
    layout->addWidget(m_managementButton);
    layout->addWidget(m_retryExportButton);
    layout->addWidget(m_finderTrash);
    return fixedRow(layout, 32);
}

QWidget* RecentController::makeStatusArea() {
    m_note = new RecentElidedLabel(ChromeFont::interface(11), Chrome::secondary());
    m_note->setObjectName(QStringLiteral("recent.status"));
    m_storageLine = new StorageStatusView(*m_workspace);
    QPointer<RecentController> self(this);
    m_storageLine->onChange = [self] {
        if (!self)
            return;
        self->updateActions();
        // The change that ends a running pass refreshes the list. Every change of an item ends
        // with such a pass (its hold's release queues one): the failure it reported stays in
        // the note line unless the refresh has one of its own.
        if (!self->m_workspace->isStorageRunning() && self->isOnScreen()) {
            const std::optional<QString> failure = self->m_workFeedback;
            self->reload();
            self->m_workFeedback = failure;
            self->updateActions();
        }
    };
    auto* area = new QWidget;
    auto* layout = new QVBoxLayout(area);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(m_note);
    layout->addWidget(m_storageLine);
    return area;
}

QWidget* RecentController::makeEmptyState() {
    auto* title = new QLabel(L10n::uiRecentEmpty());
    title->setFont(ChromeFont::interface(14, QFont::Medium));
    title->setAlignment(Qt::AlignCenter);
    auto* hint = new RecentElidedLabel(ChromeFont::interface(12), Chrome::secondary());
    hint->setText(L10n::uiRecentEmptyHint());
    hint->setAlignment(Qt::AlignHCenter);
    m_emptyState = new QWidget;
    m_emptyState->setObjectName(QStringLiteral("recent.empty"));
    auto* layout = new QVBoxLayout(m_emptyState);
    layout->setSpacing(10);
    layout->addWidget(title);
    layout->addWidget(hint);
    m_emptyState->hide();
    return m_emptyState;
}

void RecentController::placeWindow() {
    QScreen* screen = m_workspace->activeShotScreen();
    if (!screen && QApplication::activeWindow() && QApplication::activeWindow() != m_window.get())
        screen = QApplication::activeWindow()->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    Chrome::center(m_window.get(), screen);
}

void RecentController::show() {
    if (!m_window)
        return;
    if (!m_window->isVisible())
        placeWindow();
    m_window->showNormal();
    m_window->raise();
    m_window->activateWindow();
    reload();
}

void RecentController::observeLibrary() {
    connect(m_workspace.get(), &RecentWorkspace::libraryDidChange, this, [this] {
        if (m_refreshDelay)
            m_refreshDelay->cancel();
        m_refreshDelay = m_tasks.spawn(delayedReload(this, m_clock));
    });
}

Task<void> RecentController::delayedReload(QPointer<RecentController> self, Clock& clock) {
    co_await clock.sleep(refreshDelay);
    if (self && !isCancelled())
        self->reload();
}

bool RecentController::isOnScreen() const {
    return m_window && m_window->isOnScreen();
}

void RecentController::reload() {
    if (!isOnScreen())
        return;
    const QUuid generation = beginRefresh();
    m_loadTask = m_tasks.spawn(loaded(this, generation, m_presentationGeneration));
}

QUuid RecentController::beginRefresh() {
    if (m_loadTask)
        m_loadTask->cancel();
    m_loadTask.reset();
    m_loadGeneration = QUuid::createUuid();
    m_workFeedback.reset();
    return m_loadGeneration;
}

Task<void> RecentController::loaded(QPointer<RecentController> self, QUuid generation,
                                    QUuid presentation) {
    std::exception_ptr error;
    try {
        co_await refreshed(self, generation);
    } catch (...) {
        error = std::current_exception();
    }
    if (!self)
        co_return;
    if (error && !isCancellationError(error))
        self->showWorkFailure(error, presentation);
    if (self->m_loadGeneration == generation)
        self->m_loadTask.reset();
}

void RecentController::retirePresentation() {
    m_presentationGeneration = QUuid::createUuid();
    m_loadGeneration = QUuid::createUuid();
    if (m_loadTask)
        m_loadTask->cancel();
    m_loadTask.reset();
    if (m_searchTask)
        m_searchTask->cancel();
    if (m_refreshDelay)
        m_refreshDelay->cancel();
    m_searchGeneration = QUuid::createUuid();
    cancelThumbnailRequests();
}

void RecentController::windowDidDeminiaturize() {
    reload();
    resumeThumbnailRequests();
}

QString RecentController::indexPath() const {
    return QDir::cleanPath(m_workspace->documentStore()->root() +
                           QStringLiteral("/../LibrarySearch.sqlite"));
}

void RecentController::showWorkFailure(const std::exception_ptr& error, const QUuid& presentation) {
    if (!error || isCancellationError(error))
        return;
    if (presentation != m_presentationGeneration || !isOnScreen())
        return;
    std::optional<LocalSearchFailure> searchFailure;
    try {
        std::rethrow_exception(error);
    } catch (const RecentFailure& failure) {
        searchFailure = failure.searchFailure();
    } catch (...) {
    }
    if (searchFailure && searchFailure->kind == LocalSearchFailure::Kind::database &&
        m_searchIndex && !m_recoveringSearch) {
        m_recoveringSearch = true;
        const std::shared_ptr<LocalSearchIndex> damaged = std::exchange(m_searchIndex, nullptr);
        if (m_loadTask)
            m_loadTask->cancel();
        if (m_searchTask)
            m_searchTask->cancel();
        m_tasks.spawn(recovered(this, damaged, indexPath()));
    }
    m_workFeedback = recentErrorDescription(error);
    updateActions();
}

// Not tied to the presentation: the repaired index is installed also when the window closed
// meanwhile.
Task<void> RecentController::recovered(QPointer<RecentController> self,
                                       std::shared_ptr<LocalSearchIndex> damaged, QString path) {
    co_await damaged->closeForRebuild();
    damaged.reset();
    co_await resumeOn(ThreadPool::blockingIO());
    auto repaired = LocalSearchIndex::recovering(path);
    co_await resumeOnMainThread();
    if (!self)
        co_return;
    self->m_recoveringSearch = false;
    if (repaired) {
        self->m_searchIndex = std::move(*repaired);
        self->reload();
        co_return;
    }
    self->m_workFeedback = recentSearchOpenError(repaired.error());
    self->updateActions();
}

bool RecentController::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::InputMethod && (watched == m_search || watched == m_tagFilter))
        m_composing = !static_cast<QInputMethodEvent*>(event)->preeditString().isEmpty();
    return QObject::eventFilter(watched, event);
}

} // namespace vistrel
