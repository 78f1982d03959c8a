#pragma once

#include "App/Shell/AppDelegate.h"
#include "App/Shell/ShellCaptureService.h"
#include "App/Shell/ShellShotWorkspace.h"

#include "VistrelKit/Foundation/UserDefaults.h"
#include "VistrelKit/Runtime/MainExecutor.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QMenu>
#include <QMessageBox>
#include <QTimer>

#include <map>
#include <set>

namespace vistrel::testing {

class FakeCaptureService final : public ShellCaptureService {
public:
    bool working = false;
    std::vector<Request> starts;
    std::vector<int> allDisplayStarts;
    int cancels = 0;

    // A start makes the service work, as the real one does once its overlays are up.
    bool worksOnStart = false;

    bool isWorking() const override { return working; }
    void start(const Request& request) override {
        starts.push_back(request);
        working = worksOnStart;
    }
    void captureAllDisplays(int delaySeconds) override {
        allDisplayStarts.push_back(delaySeconds);
        working = worksOnStart;
    }
    void cancel(bool notify) override {
        ++cancels;
        const bool wasWorking = std::exchange(working, false);
        if (notify && wasWorking && callbacks.onCancel)
            callbacks.onCancel();
    }
};

// Records what the shell asks of the workspace; stores and copies as configured.
class FakeShotWorkspace final : public ShellShotWorkspace {
public:
    struct Presented {
        QUuid id;
        QString title;
        Presentation presentation;
    };

    std::vector<Presented> presented;
    std::vector<QUuid> storedIDs;
    std::set<QString> failingTitles;
    std::vector<QUuid> copied;
    std::optional<QUuid> active;
    int checkpointRounds = 0;
    std::vector<QUuid> checkpointed;
    bool refuseTermination = false;
    std::optional<QString> checkpointError;
    // A shot that could not be written: the quit is cancelled.
    bool checkpointRefused = false;
    int copyActiveCalls = 0;
    int dragPurges = 0;
    // Events in order: "store <title>", "copy <title>".
    QStringList events;

    QString storeRoot() const override { return QStringLiteral("/nonexistent/Documents"); }
    TaskHandle<bool> present(std::unique_ptr<DocumentSession> session,
                             const Presentation& presentation) override {
        const QUuid id = session->document().id;
        presented.push_back({id, session->document().title, presentation});
        open.push_back(std::move(session));
        if (presentation.activate)
            active = id;
        return spawnDetached(MainExecutor::shared(),
                             answer(!failingTitles.contains(presented.back().title)));
    }
    Task<void> presentDurable(std::unique_ptr<DocumentSession> session, QPointF center) override {
        events.append("store " + session->document().title);
        if (failingTitles.contains(session->document().title))
            throw WorkspaceError("Could not store " + session->document().title);
        Presentation presentation;
        presentation.center = center;
        const QUuid id = session->document().id;
        storedIDs.push_back(id);
        presented.push_back({id, session->document().title, presentation});
        open.push_back(std::move(session));
        active = id;
        co_return;
    }
    std::vector<OpenShot> orderedShots() const override {
        std::vector<OpenShot> shots;
        for (const auto& session : open)
            shots.push_back({session->document().id, session->document().title,
                             session->document().createdAt, session->document().revision});
        return shots;
    }
    bool isOpen(const QUuid& id) const override {
        return std::any_of(open.begin(), open.end(),
                           [&](const auto& s) { return s->document().id == id; });
    }
    std::optional<QUuid> activeID() const override { return active; }
    void clearActive() override { active.reset(); }
    void activate(const QUuid& id) override { active = id; }
    void rememberPriorApp() override {}
    void returnToPriorApp() override { active.reset(); }
    void copyActiveImage() override { ++copyActiveCalls; }
    void enqueueAutomaticStorage() override { ++automaticStorageRuns; }
    void purgeDragFiles() override { ++dragPurges; }
    int automaticStorageRuns = 0;
    std::shared_ptr<DocumentReference> hold(const QUuid& documentID) override {
        return references.hold(documentID);
    }
    Task<void> store(RenderSnapshot snapshot) override {
        events.append("store " + snapshot.document().title);
        if (failingTitles.contains(snapshot.document().title))
            throw WorkspaceError("Could not store " + snapshot.document().title);
        storedIDs.push_back(snapshot.document().id);
        library.insert_or_assign(snapshot.document().id, snapshot);
        co_return;
    }
    Task<void> presentCompletedComposition(RenderSnapshot snapshot) override {
        co_await store(snapshot);
        Presentation presentation;
        presentation.origin = Origin::openedImage;
        (void)present(std::make_unique<DocumentSession>(snapshot.asset(), snapshot.document(),
                                                        snapshot.assets()),
                      presentation);
    }
    TaskHandle<CopyOutcome> copy(SnapshotProducer snapshot,
                                 std::shared_ptr<DocumentReference> protection) override {
        return spawnDetached(MainExecutor::shared(),
                             copying(this, std::move(snapshot), protection));
    }
    bool prepareShotsToTerminate() override { return !refuseTermination; }
    void retireReopens() override {}
    void resumeReopens() override {}
    Task<void> waitForPendingReopens() override { co_return; }
    Task<bool> checkpointAllOpenShots() override {
        ++checkpointRounds;
        if (checkpointError)
            throw WorkspaceError(*checkpointError);
        for (const auto& session : open)
            checkpointed.push_back(session->document().id);
        co_return !checkpointRefused;
    }
    int pendingOutputCount() const override { return 0; }
    Task<void> prepareFileDragsToTerminate() override {
        events.append("drain file drags");
        co_return;
    }
    void resumeFileDrags() override { events.append("resume file drags"); }
    Result<RenderSnapshot, SettleRefusal> settledSnapshot(const QUuid& id) override {
        settled.push_back(id);
        if (composing.contains(id))
            return failure(SettleRefusal::composingText);
        for (const auto& session : open) {
            if (session->document().id == id)
                return session->snapshot();
        }
        return failure(SettleRefusal::draftNotFlushed);
    }

    bool hasCommandShot(QWidget*, ShotCommand) const override { return commandShot; }
    bool runShotCommand(QWidget*, ShotCommand command) override {
        if (!commandShot)
            return false;
        shotCommands.push_back(command);
        return true;
    }
    void cycleShot(bool backwards) override { cycles.push_back(backwards); }
    bool referencesAreHidden() const override { return referencesHidden; }
    void hideReferences() override {
        referencesHidden = true;
        referenceCalls.append("hide");
    }
    void restoreReferences() override {
        referencesHidden = false;
        referenceCalls.append("show");
    }
    QStringList referenceCalls;
    void recoverPinInteraction() override { ++pinRecoveries; }

    bool canAcceptAutomation(const QUuid& id) const override { return !composing.contains(id); }
    bool isClosing(const QUuid& id) const override { return closing.contains(id); }
    std::optional<RenderSnapshot> composedSnapshot(const QUuid& id) override {
        if (DocumentSession* found = session(id))
            return found->snapshot();
        return std::nullopt;
    }
    std::optional<ShotDocument> openDocument(const QUuid& id) const override {
        if (const DocumentSession* found = session(id))
            return found->document();
        return std::nullopt;
    }
    // Stored documents are the open ones and those the test put in `library`.
    Task<RenderSnapshot> storedSnapshot(QUuid id) override {
        if (const auto found = library.find(id); found != library.end())
            co_return found->second;
        throw WorkspaceError("No document " + id.toString());
    }
    Task<ShotDocument> storedDocument(QUuid id) override {
        if (unreadable.contains(id))
            throw WorkspaceError("Unreadable " + id.toString());
        if (const auto found = library.find(id); found != library.end())
            co_return found->second.document();
        if (const DocumentSession* found = session(id))
            co_return found->document();
        throw WorkspaceError("No document " + id.toString());
    }
    Task<void> waitForCheckpoints() override {
        ++checkpointWaits;
        co_return;
    }
    std::optional<TaskHandle<CopyOutcome>> copyDocument(const QUuid& id) override {
        copyRequests.push_back(id);
        if (copyOutcome)
            return spawnDetached(MainExecutor::shared(), answerCopy(*copyOutcome));
        return std::nullopt;
    }
    void exportImage(const QUuid& id) override { exports.push_back(id); }

    std::set<QUuid> closing;
    std::set<QUuid> unreadable;
    std::map<QUuid, RenderSnapshot> library;
    int checkpointWaits = 0;
    std::vector<QUuid> copyRequests;
    // What copyDocument's task answers; none gives no task (an open shot without an image).
    std::optional<CopyOutcome> copyOutcome = CopyOutcome{CopyResult::copied, {}};
    std::vector<QUuid> exports;

    DocumentSession* session(const QUuid& id) const {
        for (const auto& open : this->open)
            if (open->document().id == id)
                return open.get();
        return nullptr;
    }

    // The key window shows the active shot.
    bool commandShot = false;
    std::vector<ShotCommand> shotCommands;
    std::vector<bool> cycles;
    bool referencesHidden = false;
    int pinRecoveries = 0;
    // Shots whose editor is in the middle of an input-method composition.
    std::set<QUuid> composing;
    std::vector<QUuid> settled;

    std::vector<std::unique_ptr<DocumentSession>> open;
    DocumentReferences references{
        DocumentReferenceStore{[](QUuid, QUuid) -> Task<void> { co_return; },
                               [](QUuid) -> Task<bool> { co_return true; }}};

private:
    static Task<bool> answer(bool value) { co_return value; }
    static Task<CopyOutcome> answerCopy(CopyOutcome outcome) { co_return outcome; }
    static Task<CopyOutcome> copying(FakeShotWorkspace* self, SnapshotProducer producer,
                                     std::shared_ptr<DocumentReference> protection) {
        CopyOutcome outcome{CopyResult::copied, {}};
        try {
            const RenderSnapshot snapshot = co_await producer();
            self->events.append("copy " + snapshot.document().title);
            self->copied.push_back(snapshot.document().id);
        } catch (const WorkspaceError& error) {
            outcome = {CopyResult::failed, error.description()};
        }
        co_await protection->finish();
        co_return outcome;
    }
};

// A delegate over fakes: no tray icon, no socket, no hot keys unless a test adds them, and
// alerts that are recorded instead of run.
struct ShellFixture {
    std::unique_ptr<UserDefaults> defaults = UserDefaults::inMemory();
    FakeCaptureService* capture = nullptr;
    std::shared_ptr<FakeShotWorkspace> workspace = std::make_shared<FakeShotWorkspace>();
    QStringList alerts;
    // The button text the next alerts answer with; none closes them without a choice.
    std::optional<QString> alertAnswer;
    std::vector<bool> terminationReplies;
    std::unique_ptr<AppDelegate> delegate;

    ShellFixture(const ShellFixture&) = delete;
    // The delegate and the workspace go first; the tasks it and the fakes started then run out, so
    // that none is left holding memory when the test ends.
    ~ShellFixture() {
        delegate.reset();
        workspace.reset();
        // The runtime drains on a timer: give it a few of its ticks.
        QTimer wakeUp;
        wakeUp.start(1);
        for (int round = 0; round < 100; ++round)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }

    explicit ShellFixture(QStringList arguments = {"vistrel"},
                          std::function<void(AppDelegate::Environment&)> adjust = {}) {
        AppDelegate::Environment environment;
        environment.defaults = defaults.get();
        auto fakeCapture = std::make_unique<FakeCaptureService>();
        capture = fakeCapture.get();
        environment.capture = std::move(fakeCapture);
        environment.makeWorkspace = [this](std::optional<QString>) { return workspace; };
        environment.runAlert = [this](QMessageBox& alert) {
            alerts.append(alert.text() + " | " + alert.informativeText());
            if (alertAnswer) {
                for (QAbstractButton* button : alert.buttons())
                    if (button->text() == *alertAnswer)
                        button->click();
            }
            return 0;
        };
        environment.capturePermission = [] { return true; };
        environment.connectedDisplays = [] { return std::vector<std::uint32_t>{}; };
        environment.replyToTermination = [this](bool quits) {
            terminationReplies.push_back(quits);
        };
        environment.showsTrayIcon = false;
        if (adjust)
            adjust(environment);
        delegate = std::make_unique<AppDelegate>(CommandLine(std::move(arguments)),
                                                 std::move(environment));
    }
};

// The menu's item with the object name `name`, if it has one.
inline QAction* action(QMenu& menu, const QString& name) {
    for (QAction* item : menu.actions())
        if (item->objectName() == name)
            return item;
    return nullptr;
}

} // namespace vistrel::testing
