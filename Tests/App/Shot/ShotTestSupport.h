#pragma once

// A workspace over fakes at the edges: an in-memory store whose writes can be held or failed,
// a private pasteboard, in-memory defaults, one fixed screen and a recording save chooser.
// Rendering is the real renderer.

#include "App/Shot/RendererShotRendering.h"
#include "App/Shot/ShotController.h"
#include "App/Shot/ShotWorkspace.h"
#include "Platform/Pasteboard/InMemoryPasteboard.h"
#include "VistrelKit/ImageOutput/OutputError.h"
#include "VistrelKit/Runtime/EventLoop.h"
#include "VistrelKit/Runtime/ParkedContinuation.h"
#include "VistrelKit/Runtime/ThreadPool.h"

#include <QTemporaryDir>
#include <atomic>
#include <deque>
#include <map>

namespace vistrel::testing {

class FakeShotStore final : public ShotStore {
public:
    Task<void> checkpoint(RenderSnapshot snapshot) override {
        ++checkpointCalls;
        if (holdWrites) {
            const ParkedContinuation<> parked;
            heldWrites.push_back(parked);
            co_await parked;
        }
        if (failWrites) {
            throw OutputError(QStringLiteral("The disk is full."));
        }
        written[snapshot.document().id] = snapshot.document().revision;
        snapshots.insert_or_assign(snapshot.document().id, snapshot);
    }
    Task<RenderSnapshot> loadSnapshot(QUuid id) override {
        const auto found = snapshots.find(id);
        if (found == snapshots.end()) {
            throw OutputError(QStringLiteral("No such shot."));
        }
        co_return found->second;
    }
    Task<StorageReport> maintain(QSet<QUuid> protectedIDs, std::optional<int> days,
                                 qint64) override {
        lastProtected = protectedIDs;
        lastDays = days;
        ++maintenancePasses;
        if (failMaintenance)
            throw OutputError(*failMaintenance);
        co_return StorageReport{};
    }
    Task<StorageReport> moveTrashToFinder(QSet<QUuid>) override { co_return StorageReport{}; }
    Task<void> acceptProject(ImportedProject project) override {
        if (holdAccepts) {
            const ParkedContinuation<> parked;
            heldWrites.push_back(parked);
            co_await parked;
        }
        if (snapshots.contains(project.snapshot.document().id))
            throw OutputError(DocumentFailure::invalid);
        snapshots.insert_or_assign(project.snapshot.document().id, project.snapshot);
        if (project.text)
            texts.insert_or_assign(project.snapshot.document().id, *project.text);
    }
    Task<DocumentStore::StoreResult<std::optional<StoredText>>> storedText(QUuid id) override {
        ++textReads;
        if (holdTextReads) {
            const ParkedContinuation<> parked;
            heldWrites.push_back(parked);
            co_await parked;
        }
        const auto found = texts.find(id);
        co_return found == texts.end() ? std::nullopt : std::optional(found->second);
    }
    Task<ShotDocument> metadata(QUuid id) override {
        const RenderSnapshot snapshot = co_await loadSnapshot(id);
        co_return snapshot.document();
    }
    // The shots written, and those a test says the library holds besides.
    Task<QSet<QUuid>> storedIDs() override {
        ++storedIDReads;
        if (failStoredIDs) {
            throw OutputError(QStringLiteral("The library cannot be read."));
        }
        QSet<QUuid> ids = alsoStored;
        for (const auto& [id, snapshot] : snapshots) {
            ids.insert(id);
        }
        co_return ids;
    }
    std::optional<QString> presetFolder() const override { return presets; }
    // Keeps no edited text: the text window's tests run over the real library.
    Task<DocumentStore::StoreResult<StoredText>> saveText(DocumentStore::TextSave) override {
        co_return failure(DocumentFailure::invalid);
    }
    DocumentReferenceStore referenceStore() override {
        const auto counts = holdCounts;
        return {[counts](QUuid, QUuid) -> Task<void> {
                    ++counts->registered;
                    co_return;
                },
                [counts](QUuid) -> Task<bool> {
                    ++counts->released;
                    co_return true;
                }};
    }
    bool allHoldsReleased() const { return holdCounts->released >= holdCounts->registered; }
    std::pair<int, int> holdsRegisteredAndReleased() const {
        return {holdCounts->registered, holdCounts->released};
    }
    void releaseHeldWrites() {
        std::deque<ParkedContinuation<>> held;
        held.swap(heldWrites);
        for (const auto& parked : held) {
            parked.resume();
        }
    }

    bool holdWrites = false;
    bool holdAccepts = false;
    bool holdTextReads = false;
    int textReads = 0;
    std::map<QUuid, StoredText> texts;
    bool failWrites = false;
    QSet<QUuid> alsoStored;
    bool failStoredIDs = false;
    int storedIDReads = 0;
    int checkpointCalls = 0;
    std::optional<QString> presets;
    int maintenancePasses = 0;
    QSet<QUuid> lastProtected;
    // The age limit of the last automatic pass.
    std::optional<int> lastDays;
    // The text an automatic pass fails with; none succeeds.
    std::optional<QString> failMaintenance;
    std::map<QUuid, std::uint64_t> written;
    std::map<QUuid, RenderSnapshot> snapshots;
    std::deque<ParkedContinuation<>> heldWrites;
    // Registrations and releases of document holds.
    // Holds end on pool threads, several at once: a plain count loses releases.
    struct HoldCounts {
        std::atomic<int> registered = 0;
        std::atomic<int> released = 0;
    };
    std::shared_ptr<HoldCounts> holdCounts = std::make_shared<HoldCounts>();
};

// The real render caches, counted so that a test ends only when their work has.
class CountingRendering final : public ShotRendering {
public:
    QImage preview(const RenderSnapshot& snapshot, int maxDimension) override {
        return m_rendering.preview(snapshot, maxDimension);
    }
    QImage render(const RenderSnapshot& snapshot) override { return m_rendering.render(snapshot); }
    RenderedPNGSourcePointer makeCache() override {
        return std::make_shared<Counted>(m_rendering.makeCache(), m_running);
    }
    bool isIdle() const { return *m_running == 0; }

private:
    class Counted final : public RenderedPNGSource {
    public:
        Counted(RenderedPNGSourcePointer cache, std::shared_ptr<std::atomic<int>> running)
            : m_cache(std::move(cache))
            , m_running(std::move(running)) {}
        // Counted from the call, not from the task's first step: a task may start late.
        Task<QByteArray> png(RenderSnapshot snapshot) override {
            ++*m_running;
            return counted(m_cache->png(std::move(snapshot)), m_running);
        }
        Task<void> clear() override {
            ++*m_running;
            return counted(m_cache->clear(), m_running);
        }

    private:
        RenderedPNGSourcePointer m_cache;
        std::shared_ptr<std::atomic<int>> m_running;
    };

    template <class T>
    static Task<T> counted(Task<T> work, std::shared_ptr<std::atomic<int>> running) {
        struct Done {
            std::shared_ptr<std::atomic<int>> running;
            ~Done() { --*running; }
        } done{std::move(running)};
        co_return co_await std::move(work);
    }

    RendererShotRendering m_rendering;
    std::shared_ptr<std::atomic<int>> m_running = std::make_shared<std::atomic<int>>(0);
};

struct SaveRequest {
    QString directory;
    QString name;
};

class ShotFixture {
public:
    static constexpr Rect screenFrame{0, 0, 1920, 1080};

    // Without editors a shot's Edit does nothing. `settings` replaces the fresh in-memory ones,
    // as a relaunch finds them.
    explicit ShotFixture(std::shared_ptr<ShotEditors> editors = nullptr,
                         std::shared_ptr<UserDefaults> settings = nullptr) {
        if (settings) {
            defaults = std::move(settings);
            pins = std::make_shared<PinPreferences>(defaults);
        }
        ShotWorkspaceServices services;
        services.editors = std::move(editors);
        services.store = store;
        services.rendering = rendering;
        services.pasteboard = pasteboard;
        services.pinPreferences = pins;
        services.defaults = defaults;
        services.screens = [] { return std::vector<ShotScreen>{{screenFrame, screenFrame, 1, 1}}; };
        services.dragRoot = folder.filePath(QStringLiteral("drags"));
        services.chooseSaveLocation = [this](QWidget*, const QString& directory,
                                             const QString& name) -> std::optional<QUrl> {
            saveRequests.push_back({directory, name});
            if (!nextSaveLocation) {
                return std::nullopt;
            }
            return std::exchange(nextSaveLocation, std::nullopt);
        };
        services.chooseProjectDestination =
            [this](QWidget*, const QString& directory,
                   const QString& name) -> std::optional<ProjectDestination> {
            saveRequests.push_back({directory, name});
            return std::exchange(nextProjectDestination, std::nullopt);
        };
        workspace = std::make_unique<ShotWorkspace>(std::move(services));
        workspace->onError = [this](const ShotError& error) { errors.push_back(error); };
    }

    ~ShotFixture() {
        store->holdWrites = false;
        store->releaseHeldWrites();
        runUntil([this] { return !workspace->isStorageRunning(); });
        workspace.reset();
        // The holds released by the teardown post their tasks; drain until nothing changes for
        // a while, each pass a round trip through the pool and the main queue.
        int quiet = 0;
        std::pair<int, int> last = store->holdsRegisteredAndReleased();
        while (quiet < 20) {
            runUntilComplete(settled());
            const bool done = rendering->isIdle() && store->allHoldsReleased();
            const auto counts = store->holdsRegisteredAndReleased();
            quiet = done && counts == last ? quiet + 1 : 0;
            last = counts;
        }
    }

    static Task<void> settled() {
        co_await resumeOn(ThreadPool::shared());
        co_await resumeOnMainThread();
    }

    static QImage picture(int width, int height, QColor fill = QColor(40, 120, 200)) {
        QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
        image.fill(fill);
        return image;
    }

    std::shared_ptr<DocumentSession> session(int width = 300, int height = 150,
                                             const QString& title = QStringLiteral("Shot")) {
        const auto asset = ImageAsset::prepareCapture(picture(width, height)).value();
        return std::make_shared<DocumentSession>(asset, title);
    }

    // Presents a capture of `region` and waits for its first checkpoint.
    ShotController* presentCapture(const std::shared_ptr<DocumentSession>& shot, Rect region) {
        ShotWorkspace::Presentation presentation;
        presentation.captureFrame = region;
        const auto first = workspace->present(shot, presentation);
        if (first && !store->holdWrites) {
            runUntilComplete(*first);
        }
        return workspace->shot(shot->document().id);
    }

    QTemporaryDir folder;
    std::shared_ptr<FakeShotStore> store = std::make_shared<FakeShotStore>();
    std::shared_ptr<CountingRendering> rendering = std::make_shared<CountingRendering>();
    std::shared_ptr<InMemoryPasteboard> pasteboard = std::make_shared<InMemoryPasteboard>();
    std::shared_ptr<UserDefaults> defaults = UserDefaults::inMemory();
    std::shared_ptr<PinPreferences> pins = std::make_shared<PinPreferences>(defaults);
    std::optional<QUrl> nextSaveLocation;
    std::optional<ProjectDestination> nextProjectDestination;
    std::vector<SaveRequest> saveRequests;
    std::vector<ShotError> errors;
    std::unique_ptr<ShotWorkspace> workspace;
};

} // namespace vistrel::testing
