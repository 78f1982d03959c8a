#pragma once

// A clip workspace over a real clip store in a temporary library, with a fake recorder and
// plain clip windows that keep their calls.

#include "App/Clips/ClipController.h"
#include "App/Clips/ClipError.h"
#include "App/Clips/ClipWorkspace.h"
#include "App/Clips/ClipWorkspaceRecorder.h"
#include "VistrelKit/Clips/ClipStore.h"
#include "VistrelKit/Runtime/EventLoop.h"
#include "VistrelKit/Runtime/MainExecutor.h"
#include "VistrelKit/Runtime/ParkedContinuation.h"
#include "VistrelKit/Runtime/TaskScope.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

namespace vistrel::testing {

class FakeWorkspaceRecorder final : public ClipWorkspaceRecorder {
public:
    Callbacks callbacks;
    std::vector<QString> inUse;
    std::exception_ptr issue;
    bool holdsQuit = false;
    ParkedContinuation<> quit;
    int quits = 0;

    void setCallbacks(Callbacks installed) override { callbacks = std::move(installed); }
    Task<void> prepareToTerminate() override {
        ++quits;
        if (holdsQuit)
            co_await quit.untilResumedOrCancelled();
    }
    std::exception_ptr terminationIssue() const override { return issue; }
    std::vector<QString> stagingFilesInUse() const override { return inUse; }
};

// A clip window without a window: its close flow can be held at its start.
class TestClipController final : public ClipController {
public:
    explicit TestClipController(ClipControllerRequest request)
        : center(request.center)
        , showPreview(request.showPreview)
        , m_session(request.snapshot.document, request.snapshot.sourceURL)
        , m_lease(std::move(request.lease))
        , m_workspace(request.workspace) {}

    ClipSession& session() override { return m_session; }
    ClipLease& lease() override { return m_lease; }
    QWidget* window() const override { return widget; }
    void show() override { ++shows; }
    void refresh() override { ++refreshes; }
    void showError(const ClipError& error) override {
        errors.append(error.domain() + QStringLiteral(": ") + error.description());
    }
    void save(bool) override {}
    bool isClosing() const override { return m_closing; }
    void requestClose() override {
        if (m_closing || sheet)
            return;
        m_closing = true;
        m_closingTask = m_tasks.spawn(closeFlow(this));
    }
    std::optional<TaskHandle<void>> closingTask() const override { return m_closingTask; }
    void setToolbarVisible(bool visible) override { toolbarVisible = visible; }
    void pausePlayback() override { ++pauses; }
    bool hasAttachedSheet() const override {
        if (onSheetQuery)
            onSheetQuery();
        return sheet;
    }
    bool isTrimRowVisible() const override { return trimRowVisible; }
    void finishNumericInput() override {
        if (typedRange) {
            draft = *typedRange;
            typedRange.reset();
        }
    }
    ClipRange draftRange() const override { return draft.value_or(m_session.document().range); }

    QWidget* widget = nullptr;
    std::optional<Point> center;
    bool showPreview = true;
    int shows = 0;
    int refreshes = 0;
    int pauses = 0;
    bool toolbarVisible = true;
    QStringList errors;
    bool sheet = false;
    std::function<void()> onSheetQuery;
    bool trimRowVisible = false;
    std::optional<ClipRange> draft;
    std::optional<ClipRange> typedRange;
    // Set: the close flow waits here before it asks the workspace.
    std::optional<ParkedContinuation<>> closeGate;
    bool closedWindow = false;

private:
    static Task<void> closeFlow(TestClipController* self) {
        if (self->closeGate)
            co_await *self->closeGate;
        const bool closed = co_await self->m_workspace->close(*self);
        self->closedWindow = closed;
        if (!closed)
            self->m_closing = false;
    }

    ClipSession m_session;
    ClipLease m_lease;
    ClipWorkspace* m_workspace;
    bool m_closing = false;
    std::optional<TaskHandle<void>> m_closingTask;
    TaskScope m_tasks{MainExecutor::shared()};
};

inline QString sha256Hex(const QByteArray& bytes) {
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

class ClipWorkspaceFixture : public ::testing::Test {
protected:
    ClipWorkspaceFixture() { build(); }

    // Adoption takes any bytes as a one-second movie unless the real inspection is asked for.
    void build(bool inspectsMovies = false) {
        ClipStoreOptions options;
        if (!inspectsMovies)
            options.adoptionInspector =
                [this](QUrl) -> Task<Result<ClipMediaInfo, ClipMediaError>> {
                co_return adoptedMedia;
            };
        store = ClipStore::make(root() + QStringLiteral("/Clips"), std::move(options)).value();
        auto fake = std::make_unique<FakeWorkspaceRecorder>();
        recorder = fake.get();
        ClipWorkspaceServices services;
        services.store = store;
        services.recorder = std::move(fake);
        services.makeController =
            [this](ClipControllerRequest request) -> std::unique_ptr<ClipController> {
            ++builds;
            if (windowFactory)
                return windowFactory(std::move(request));
            return std::make_unique<TestClipController>(std::move(request));
        };
        services.releaseShotFocus = [this] { ++focusReleases; };
        services.mixStaged = mixStaged;
        workspace = std::make_unique<ClipWorkspace>(root(), std::move(services));
        workspace->onError = [this](std::exception_ptr error) {
            errors.append(clipErrorDescription(error));
            domains.append(clipError(error).domain());
        };
        workspace->onOutputFailure = [this](const QString& message) {
            outputFailures.append(message);
        };
        workspace->changed = [this] { ++changes; };
    }

    QString root() const { return m_folder.path() + QStringLiteral("/Vistrel"); }
    QString staging() const { return root() + QStringLiteral("/ClipStaging"); }

    QString stage(const QByteArray& bytes, std::optional<QString> name = std::nullopt) {
        QDir().mkpath(staging());
        const QString path =
            staging() + QLatin1Char('/') +
            name.value_or(QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() +
                          QStringLiteral(".mp4"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    std::vector<ClipDocument> storedClips() {
        auto scan = runUntilComplete(store->scan());
        EXPECT_TRUE(scan.hasValue());
        return scan ? scan->documents : std::vector<ClipDocument>{};
    }

    ClipSnapshot adopted(const QByteArray& bytes) {
        const QString path = stage(bytes);
        auto made = runUntilComplete(store->adopt(QUrl::fromLocalFile(path), "Clip", false));
        QFile::remove(path);
        return made.value();
    }

    TestClipController* open(const QUuid& id) const {
        return static_cast<TestClipController*>(workspace->clip(id));
    }

    void recover() {
        workspace->recoverStaging();
        runUntil([&] { return !workspace->isRecovering(); });
    }

    QTemporaryDir m_folder;
    std::shared_ptr<ClipStore> store;
    FakeWorkspaceRecorder* recorder = nullptr;
    ClipStagingRecovery::Mixer mixStaged;
    // What adoption takes any movie for.
    ClipMediaInfo adoptedMedia{.duration = {60000, 60000}, .pixelSize = {160, 120}};
    // Set before build(): real clip windows in place of the plain ones.
    ClipControllerFactory windowFactory;
    std::unique_ptr<ClipWorkspace> workspace;
    int builds = 0;
    int focusReleases = 0;
    int changes = 0;
    QStringList errors;
    QStringList domains;
    QStringList outputFailures;
};

} // namespace vistrel::testing
