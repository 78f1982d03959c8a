#pragma once

// The library window over the real application side in a private folder: a shot library and a
// clip library on disk, a shot workspace whose checkpoints can be held or failed, a clip
// workspace with plain clip windows, and sheets and a folder panel the test answers.

// Every header of the window first: the suites of this folder compile in one batch, and the
// fixtures' helper names must not meet a header included after them.
#include "App/Kit/Chrome/ChromeEnvironment.h"
#include "App/Kit/Chrome/ChromePopupLook.h"
#include "App/Kit/Controls/ChromeButton.h"
#include "App/Kit/Controls/ChromeTextButton.h"
#include "App/Kit/Controls/KeyboardPopUpButton.h"
#include "App/Kit/LabelFit.h"
#include "App/Library/ApplicationRecentWorkspace.h"
#include "App/Library/LibraryFailureColor.h"
#include "App/Library/RecentController.h"
#include "App/Library/RecentElidedLabel.h"
#include "App/Library/RecentItem.h"
#include "App/Library/RecentList.h"
#include "App/Library/RecentQuery.h"
#include "App/Library/RecentSegments.h"
#include "App/Library/RecentThumbnailCell.h"
#include "App/Library/RecentWindow.h"
#include "VistrelKit/Document/DocumentSession.h"
#include "VistrelKit/ImageOutput/ImageExportRecipe.h"
#include "VistrelKit/Localisation/L10n.h"
#include "VistrelKit/Recognition/TextRecognitionConfiguration.h"

#include "App/Clips/ClipWorkspaceFixture.h"
#include "App/Shot/LibraryShotStore.h"
#include "App/Shot/RendererShotRendering.h"
#include "App/Shot/ShotController.h"
#include "App/Shot/ShotWorkspace.h"
#include "Platform/Pasteboard/InMemoryPasteboard.h"
#include "VistrelKit/Clips/ClipStoreFixture.h"
#include "VistrelKit/Library/LibraryFixtures.h"

#include "VistrelKit/ImageOutput/OutputError.h"
#include "VistrelKit/Library/DocumentStore.h"
#include "VistrelKit/Runtime/EventLoop.h"
#include "VistrelKit/Runtime/ManualClock.h"
#include "VistrelKit/Runtime/ParkedContinuation.h"
#include "VistrelKit/Runtime/ThreadPool.h"

#include <QDeadlineTimer>
#include <QTemporaryDir>

#include <deque>

namespace vistrel::testing {

// A bound on a wait, not a timing assumption.
inline bool becomes(const std::function<bool()>& condition, int limitMs = 20'000) {
    const QDeadlineTimer deadline(limitMs);
    runUntil([&] { return condition() || deadline.hasExpired(); });
    return condition();
}

// The library's store with checkpoints that a test can hold or fail.
class FaultyShotStore final : public ShotStore {
public:
    explicit FaultyShotStore(std::shared_ptr<LibraryShotStore> library)
        : m_library(std::move(library)) {}

    Task<void> checkpoint(RenderSnapshot snapshot) override {
        ++checkpoints;
        if (holdCheckpoints) {
            const ParkedContinuation<> parked;
            held.push_back(parked);
            co_await parked;
        }
        if (failCheckpoints)
            throw OutputError(QStringLiteral("The disk is full."));
        co_await m_library->checkpoint(std::move(snapshot));
    }
    Task<RenderSnapshot> loadSnapshot(QUuid id) override { return m_library->loadSnapshot(id); }
    Task<StorageReport> maintain(QSet<QUuid> protectedIDs, std::optional<int> days,
                                 qint64 limitBytes) override {
        return m_library->maintain(std::move(protectedIDs), days, limitBytes);
    }
    Task<StorageReport> moveTrashToFinder(QSet<QUuid> protectedIDs) override {
        return m_library->moveTrashToFinder(std::move(protectedIDs));
    }
    DocumentReferenceStore referenceStore() override { return m_library->referenceStore(); }
    Task<void> acceptProject(ImportedProject project) override {
        return m_library->acceptProject(std::move(project));
    }
    Task<ShotDocument> metadata(QUuid id) override { return m_library->metadata(id); }
    Task<QSet<QUuid>> storedIDs() override { return m_library->storedIDs(); }
    Task<DocumentStore::StoreResult<std::optional<StoredText>>> storedText(QUuid id) override {
        return m_library->storedText(id);
    }
    Task<DocumentStore::StoreResult<StoredText>> saveText(DocumentStore::TextSave save) override {
        return m_library->saveText(std::move(save));
    }

    void releaseHeld() {
        std::deque<ParkedContinuation<>> waiting;
        waiting.swap(held);
        for (const auto& parked : waiting)
            parked.resume();
    }

    int checkpoints = 0;
    bool holdCheckpoints = false;
    bool failCheckpoints = false;
    std::deque<ParkedContinuation<>> held;

private:
    std::shared_ptr<LibraryShotStore> m_library;
};

class RecentLibraryFixture : public ::testing::Test {
protected:
    RecentLibraryFixture() {
        EXPECT_TRUE(folder.isValid());
        library = DocumentStore::make(root() + QStringLiteral("/Documents")).value();
        clipStore = ClipStore::make(root() + QStringLiteral("/Clips")).value();
        shotStore = std::make_shared<FaultyShotStore>(
            std::make_shared<LibraryShotStore>(library, clipStore));
        ShotWorkspaceServices services;
        services.store = shotStore;
        services.rendering = std::make_shared<RendererShotRendering>();
        services.pasteboard = pasteboard;
        services.defaults = UserDefaults::inMemory();
        services.screens = [] {
            const Rect frame{0, 0, 1920, 1080};
            return std::vector<ShotScreen>{{frame, frame, 1, 1}};
        };
        services.dragRoot = root() + QStringLiteral("/Drags");
        shots = std::make_unique<ShotWorkspace>(std::move(services));
        shots->onError = [this](const ShotError& error) { shotErrors.append(error.message); };

        ClipWorkspaceServices clipServices;
        clipServices.store = clipStore;
        clipServices.recorder = std::make_unique<FakeWorkspaceRecorder>();
        clipServices.makeController =
            [this](ClipControllerRequest request) -> std::unique_ptr<ClipController> {
            auto window = std::make_unique<TestClipController>(std::move(request));
            window->sheet = clipWindowsRefuseClosing;
            return window;
        };
        clips = std::make_unique<ClipWorkspace>(root(), std::move(clipServices));

        workspace = std::make_shared<ApplicationRecentWorkspace>(*shots, library, clips.get());
        RecentController::Services recentServices{.clock = &clock};
        recentServices.askText = [this](QWidget*, RecentTextPrompt prompt,
                                        std::function<void(std::optional<QString>)> done) {
            prompts.push_back(prompt);
            answerSheet = std::move(done);
        };
        recentServices.chooseFolder = [this](QWidget*,
                                             std::function<void(std::optional<QString>)> done) {
            ++folderPanels;
            answerFolder = std::move(done);
        };
        controller = std::make_unique<RecentController>(workspace, std::move(recentServices));
    }

    ~RecentLibraryFixture() override {
        shotStore->holdCheckpoints = false;
        shotStore->releaseHeld();
        if (controller)
            runUntilComplete(controller->prepareToTerminate());
        controller.reset();
        runUntil([this] { return !shots->isStorageRunning(); });
        for (ShotController* open : shots->orderedShots())
            runUntilComplete(open->closeAndWait());
        runUntilComplete(clips->prepareToTerminate());
        workspace.reset();
        clips.reset();
        shots.reset();
        for (int round = 0; round < 5; ++round)
            runUntilComplete(settled());
    }

    static Task<void> settled() {
        co_await resumeOn(ThreadPool::shared());
        co_await resumeOnMainThread();
    }

    QString root() const { return folder.path() + QStringLiteral("/Vistrel"); }

    ShotDocument storeShot(const QString& title, int width = 40, int height = 30) {
        ShotDocument document = shotOf({width, height}, title);
        const QByteArray png = encodedPng(width, height);
        EXPECT_TRUE(runUntilComplete(library->checkpoint(RenderSnapshot(
                                         ImageAsset::fromArchivedPngData(png, 64).value(), document,
                                         DocumentAssets::empty())))
                        .hasValue());
        return runUntilComplete(library->metadata(document.id)).value();
    }

    ClipDocument storeClip(const QString& title) {
        const ClipDocument document = clipDocumentOf(fakeMovieBytes, title);
        const QString clipFolder =
            root() + QStringLiteral("/Clips/") + ClipStore::folderName(document.id);
        EXPECT_TRUE(QDir().mkpath(clipFolder));
        writeFile(clipFolder + QLatin1Char('/') + ClipStore::sourceName, fakeMovieBytes);
        writeFile(clipFolder + QLatin1Char('/') + ClipStore::manifestName,
                  document.encoded().value());
        return document;
    }

    ShotController* openShot(const QUuid& id) {
        shots->reopen(id);
        EXPECT_TRUE(becomes([&] { return shots->shot(id) != nullptr; }));
        runUntilComplete(shots->waitForCheckpoints());
        return shots->shot(id);
    }

    TestClipController* openClip(const QUuid& id) {
        bool done = false;
        clips->reopen(id, [&done](std::exception_ptr) { done = true; });
        EXPECT_TRUE(becomes([&] { return done; }));
        return dynamic_cast<TestClipController*>(clips->clip(id));
    }

    // Shows the window and waits for its refresh.
    void showLibrary() {
        controller->show();
        settle();
    }
    void settle() {
        ASSERT_TRUE(becomes([&] { return !controller->isRefreshing(); }));
    }
    // Waits until every change has ended, the retention pass it queued too, and the list has
    // reloaded after them.
    void settleChanges() {
        ASSERT_TRUE(becomes(
            [&] { return controller->runningChanges() == 0 && !shots->isStorageRunning(); }));
        runUntilComplete(settled());
        settle();
    }

    int rowOf(const QUuid& id) const {
        const auto& rows = controller->documents();
        for (std::size_t row = 0; row < rows.size(); ++row)
            if (rows[row].id() == id)
                return int(row);
        return -1;
    }
    void select(const std::vector<QUuid>& ids) {
        std::vector<int> rows;
        for (const QUuid& id : ids)
            rows.push_back(rowOf(id));
        controller->table()->selectRows(rows);
    }
    std::optional<RecentItem> listed(const QUuid& id) const {
        const int row = rowOf(id);
        return row < 0 ? std::nullopt : std::optional(controller->documents()[std::size_t(row)]);
    }
    ShotDocument storedShot(const QUuid& id) {
        return runUntilComplete(library->metadata(id)).value();
    }

    QTemporaryDir folder;
    ManualClock clock;
    std::shared_ptr<DocumentStore> library;
    std::shared_ptr<ClipStore> clipStore;
    std::shared_ptr<FaultyShotStore> shotStore;
    std::shared_ptr<InMemoryPasteboard> pasteboard = std::make_shared<InMemoryPasteboard>();
    std::unique_ptr<ShotWorkspace> shots;
    std::unique_ptr<ClipWorkspace> clips;
    std::shared_ptr<ApplicationRecentWorkspace> workspace;
    std::unique_ptr<RecentController> controller;
    bool clipWindowsRefuseClosing = false;
    QStringList shotErrors;

    std::vector<RecentTextPrompt> prompts;
    std::function<void(std::optional<QString>)> answerSheet;
    int folderPanels = 0;
    std::function<void(std::optional<QString>)> answerFolder;
};

} // namespace vistrel::testing
