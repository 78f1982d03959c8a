// The built-in check of the guide file queue, run hidden by the object-editing probe.

#include "App/Guides/GuideFileOperations.h"

#include "VistrelKit/Guides/GuideEditingSession.h"
#include "VistrelKit/Guides/GuidePackage.h"
#include "VistrelKit/Runtime/ParkedContinuation.h"
#include "VistrelKit/Runtime/ThreadPool.h"

#include <QApplication>
#include <QWidget>

#include <algorithm>
#include <stdexcept>

namespace vistrel {

namespace {

bool anyGuideWindowVisible() {
    const QWidgetList windows = QApplication::topLevelWidgets();
    return std::any_of(windows.begin(), windows.end(),
                       [](const QWidget* window) { return window->isVisible(); });
}

GuideSnapshot takeSnapshot(const GuideEditingSession& session) {
    auto snapshot = session.snapshot();
    if (!snapshot)
        throw std::runtime_error(errorDescription(snapshot.error()).toStdString());
    return std::move(snapshot).value();
}

void retitle(GuideEditingSession& session, const QString& title) {
    GuideDocument next = session.document();
    next.title = title;
    if (!session.commit(next))
        throw std::runtime_error("the guide refused its new title");
}

Task<GuideSnapshot> readBack(QString path) {
    co_await resumeOn(ThreadPool::blockingIO());
    auto read = GuidePackage::read(QUrl::fromLocalFile(path));
    co_await resumeOnMainThread();
    if (!read)
        throw std::runtime_error(errorDescription(read.error()).toStdString());
    co_return std::move(read).value();
}

} // namespace

Task<std::map<QString, bool>>
GuideFileOperations::verifyPrivatePersistence(ImageAsset::Pointer asset, QString root) {
    // The probe's contract: hidden, inactive, nothing on screen.
    Q_ASSERT(qApp && !QApplication::activeWindow() && !anyGuideWindowVisible());
    const qsizetype windowCount = QApplication::topLevelWidgets().size();

    GuideFileOperations files(root + QStringLiteral("/Guides"));
    GuideEditingSession session(QStringLiteral("First"));
    const RenderSnapshot image(
        asset, ShotDocument::make(QUuid::createUuid(), QStringLiteral("Step"), asset->pixelSize()),
        DocumentAssets());
    if (auto appended = session.append(image); !appended)
        throw std::runtime_error(errorDescription(appended.error()).toStdString());

    // Three drafts of one guide in one turn: the two older give way to the newest.
    int cancelledDrafts = 0;
    int latestSucceeded = 0;
    bool exportSucceeded = false;
    const auto countCancelled = [&cancelledDrafts](const Outcome& outcome) {
        if (!outcome && outcome.error().cancelled)
            ++cancelledDrafts;
    };
    files.draft(takeSnapshot(session), countCancelled);
    retitle(session, QStringLiteral("Second"));
    files.draft(takeSnapshot(session), countCancelled);
    retitle(session, QStringLiteral("Latest"));
    files.draft(takeSnapshot(session), [&latestSucceeded](const Outcome& outcome) {
        if (outcome)
            ++latestSucceeded;
    });
    const std::size_t pendingJobs = files.waitingJobs() + (files.isWorking() ? 1 : 0);
    const QString exported = root + QStringLiteral("/OwnedGuide.captureguide");
    const bool exportAccepted = files.exportGuide(
        takeSnapshot(session), QUrl::fromLocalFile(exported), std::nullopt,
        [&exportSucceeded](const Outcome& outcome) { exportSucceeded = bool(outcome); });
    const QStringList failures = co_await files.prepareToTerminate();
    const GuideSnapshot exportedGuide = co_await readBack(exported);
    const GuideSnapshot draftGuide = co_await readBack(files.draftPath(session.document().id));

    std::map<QString, bool> checks;
    checks[QStringLiteral("guide_drafts_coalesce_and_resolve_discarded_callbacks")] =
        pendingJobs <= 2 && cancelledDrafts == 2 && latestSucceeded == 1 &&
        draftGuide.document().title == QStringLiteral("Latest");
    checks[QStringLiteral("guide_export_survives_retirement_and_keeps_owned_resources")] =
        exportAccepted && exportSucceeded && failures.isEmpty() &&
        exportedGuide.document().steps.size() == 1 && exportedGuide.resources().size() == 1 &&
        files.waitingJobs() == 0 && !files.isWorking();
    checks[QStringLiteral("guide_persistence_creates_no_native_window")] =
        QApplication::topLevelWidgets().size() == windowCount && !QApplication::activeWindow();
    co_return checks;
}

} // namespace vistrel
