#pragma once

#include "VistrelKit/Document/ImageAsset.h"
#include "VistrelKit/Guides/GuideExports.h"
#include "VistrelKit/Guides/GuidePackageError.h"
#include "VistrelKit/Guides/GuideSnapshot.h"
#include "VistrelKit/Runtime/MainExecutor.h"
#include "VistrelKit/Runtime/Result.h"
#include "VistrelKit/Runtime/TaskHandle.h"
#include "VistrelKit/Runtime/TaskScope.h"

#include <QString>
#include <QStringList>
#include <QUrl>
#include <QUuid>

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace vistrel {

// Why a guide job did not write: the text to show, or the cancellation of a draft that a newer
// draft of the same guide replaced while it waited.
struct GuideJobFailure {
    QString message;
    bool cancelled = false;
};

// The one writer of guides: a serial queue of drafts (a guide package per guide, named by its id,
// in the drafts folder) and exports, run one at a time off the main thread in the order
// accepted. A waiting draft gives way to a newer draft of the same guide. Each accepted job
// completes once on the main thread; the messages of failed jobs are kept for the quit, which
// waits for every accepted job. Main thread.
class GuideFileOperations {
public:
    static constexpr std::size_t waitingLimit = 16;

    using Outcome = Result<void, GuideJobFailure>;
    using Completion = std::function<void(const Outcome&)>;
    // The file work; runs off the main thread and may throw CancellationError.
    using Operation = std::function<Result<void, GuidePackageError>()>;

    explicit GuideFileOperations(QString root);
    GuideFileOperations(const GuideFileOperations&) = delete;
    GuideFileOperations& operator=(const GuideFileOperations&) = delete;
    ~GuideFileOperations();

    // The drafts folder.
    const QString& root() const { return m_root; }
    // "<root>/<ID>.captureguide".
    QString draftPath(const QUuid& guideID) const;

    // False, with no completion, after retirement or when 16 jobs wait; a job with the key of a
    // waiting one takes its place and completes that one as cancelled.
    bool submit(std::optional<QUuid> key, Operation operation, Completion completion);
    // Refused: the completion hears capacity before this returns false.
    bool draft(GuideSnapshot guide, Completion completion);
    // No format writes a guide package. Refused: false, and the completion is not called.
    bool exportGuide(GuideSnapshot guide, QUrl destination,
                     std::optional<GuideExports::Format> format, Completion completion);

    // Stops accepting, waits for every accepted job and returns the messages of failed jobs.
    Task<QStringList> prepareToTerminate();

    std::size_t waitingJobs() const { return m_state->jobs.size(); }
    bool isWorking() const { return m_state->worker.has_value(); }

    // The built-in check that drafts coalesce, that an export outlives retirement and that no
    // window opens. Runs hidden over the caller's private folder; throws on a failed setup.
    static Task<std::map<QString, bool>> verifyPrivatePersistence(ImageAsset::Pointer asset,
                                                                  QString root);

private:
    struct Job {
        std::optional<QUuid> key;
        QUuid failureID;
        Operation operation;
        Completion completion;
    };
    struct State {
        std::deque<Job> jobs;
        std::optional<TaskHandle<void>> worker;
        bool accepting = true;
        std::map<QUuid, QString> failures;
    };

    static Task<void> drain(std::shared_ptr<State> state);

    const QString m_root;
    const std::shared_ptr<State> m_state = std::make_shared<State>();
    // Last: its tasks end before the state they update.
    TaskScope m_tasks{MainExecutor::shared()};
};

} // namespace vistrel
