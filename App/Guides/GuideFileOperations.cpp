#include "App/Guides/GuideFileOperations.h"

#include "VistrelKit/Guides/GuideDrafts.h"
#include "VistrelKit/Guides/GuidePackage.h"
#include "VistrelKit/Guides/GuidePublishing.h"
#include "VistrelKit/Runtime/Cancellation.h"
#include "VistrelKit/Runtime/ThreadPool.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <utility>

#include <sys/stat.h>

namespace vistrel {

namespace {

// The drafts folder is private to the user, as the library beside it.
Result<void, GuidePackageError> makeDraftsFolder(const QString& root) {
    const QString parent = QFileInfo(root).absolutePath();
    if (!QDir().mkpath(parent))
        return failure(GuidePackageError(FileError::current(FileFailure::writeFailed, parent)));
    if (::mkdir(QFile::encodeName(root).constData(), 0700) != 0 && errno != EEXIST)
        return failure(GuidePackageError(FileError::current(FileFailure::writeFailed, root)));
    return {};
}

// Runs the job's file work on a background thread and comes back with its outcome.
Task<GuideFileOperations::Outcome> runOffMainThread(GuideFileOperations::Operation operation) {
    co_await resumeOn(ThreadPool::blockingIO());
    GuideFileOperations::Outcome outcome{};
    try {
        if (auto done = operation(); !done)
            outcome = failure(GuideJobFailure{errorDescription(done.error())});
    } catch (const CancellationError&) {
        outcome = failure(GuideJobFailure{{}, true});
    } catch (const std::exception& error) {
        outcome = failure(GuideJobFailure{QString::fromUtf8(error.what())});
    }
    co_await resumeOnMainThread();
    co_return outcome;
}

} // namespace

GuideFileOperations::GuideFileOperations(QString root)
    : m_root(QDir::cleanPath(std::move(root))) {
}

GuideFileOperations::~GuideFileOperations() = default;

QString GuideFileOperations::draftPath(const QUuid& guideID) const {
    return m_root + QLatin1Char('/') + GuideDrafts::fileName(guideID);
}

bool GuideFileOperations::submit(std::optional<QUuid> key, Operation operation,
                                 Completion completion) {
    if (!m_state->accepting)
        return false;
    Job job{key, key.value_or(QUuid::createUuid()), std::move(operation), std::move(completion)};
    auto& jobs = m_state->jobs;
    const auto waiting = key ? std::find_if(jobs.begin(), jobs.end(),
                                            [&](const Job& queued) { return queued.key == key; })
                             : jobs.end();
    if (waiting != jobs.end()) {
        const Completion replaced = std::exchange(waiting->completion, std::move(job.completion));
        waiting->operation = std::move(job.operation);
        replaced(failure(GuideJobFailure{{}, true}));
    } else {
        if (jobs.size() >= waitingLimit)
            return false;
        jobs.push_back(std::move(job));
    }
    // The worker starts on the next turn of the event loop, so that jobs submitted in one turn
    // coalesce before any of them runs.
    if (!m_state->worker)
        m_state->worker = m_tasks.spawn(drain(m_state));
    return true;
}

bool GuideFileOperations::draft(GuideSnapshot guide, Completion completion) {
    const QUuid id = guide.document().id;
    Operation operation = [root = m_root, destination = draftPath(id),
                           guide = std::move(guide)]() -> Result<void, GuidePackageError> {
        if (auto folder = makeDraftsFolder(root); !folder)
            return folder;
        VISTREL_TRY(const std::optional<QString> backup,
                    GuidePackage::write(guide, QUrl::fromLocalFile(destination)));
        // A guide keeps one draft: the one it replaced goes at once.
        if (backup)
            GuidePublishing::removeBackup(*backup);
        return {};
    };
    if (submit(id, std::move(operation), completion))
        return true;
    if (completion)
        completion(failure(GuideJobFailure{errorDescription(GuideFailure::capacity)}));
    return false;
}

bool GuideFileOperations::exportGuide(GuideSnapshot guide, QUrl destination,
                                      std::optional<GuideExports::Format> format,
                                      Completion completion) {
    Operation operation = [guide = std::move(guide), destination = std::move(destination),
                           format]() -> Result<void, GuidePackageError> {
        if (format)
            return GuideExports::write(guide, *format, destination);
        // A replaced package stays beside the destination under its backup name.
        if (auto written = GuidePackage::write(guide, destination); !written)
            return failure(written.error());
        return {};
    };
    return submit(std::nullopt, std::move(operation), std::move(completion));
}

Task<void> GuideFileOperations::drain(std::shared_ptr<State> state) {
    while (!state->jobs.empty()) {
        Job job = std::move(state->jobs.front());
        state->jobs.pop_front();
        const Outcome outcome = co_await runOffMainThread(std::move(job.operation));
        if (outcome)
            state->failures.erase(job.failureID);
        else if (!outcome.error().cancelled)
            state->failures[job.failureID] = outcome.error().message;
        if (job.completion)
            job.completion(outcome);
    }
    state->worker.reset();
}

Task<QStringList> GuideFileOperations::prepareToTerminate() {
    m_state->accepting = false;
    const std::shared_ptr<State> state = m_state;
    // Nothing is accepted from here on, so the running worker is the last one.
    if (state->worker) {
        const TaskHandle<void> worker = *state->worker;
        try {
            co_await worker.value();
        } catch (...) {
            // Each job reports its own failure; here only the end of the work counts.
        }
        state->worker.reset();
    }
    QStringList messages;
    for (const auto& [id, message] : state->failures)
        messages.append(message);
    co_return messages;
}

} // namespace vistrel
