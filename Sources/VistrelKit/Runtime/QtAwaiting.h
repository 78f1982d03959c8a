#pragma once

// Waiting for Qt: the result of a QFuture, the next emission of a signal. Both waits end with
// CancellationError when the waiting task is cancelled, and the caller continues on its own
// executor.
//
//     const QImage image = co_await resultOf(QtConcurrent::run(decode, bytes));
//     auto finished = signalEmitted(process, &QProcess::finished);   // connects now
//     process->start();
//     const auto [exitCode, exitStatus] = co_await std::move(finished);

#include "VistrelKit/Runtime/Cancellation.h"
#include "VistrelKit/Runtime/MainExecutor.h"
#include "VistrelKit/Runtime/ParkedContinuation.h"
#include "VistrelKit/Runtime/Task.h"

#include <QFuture>
#include <QFutureWatcher>

namespace vistrel {

// Thrown by resultOf for a future that finished without a result.
class MissingResultError : public std::exception {
public:
    const char* what() const noexcept override { return "the future finished without a result"; }
};

// The future's result, or its exception rethrown; CancellationError when it was cancelled,
// MissingResultError when it finished without one.
template <class T>
Task<T> resultOf(QFuture<T> future) {
    // A future admits one continuation of its own; a watcher leaves it free for others.
    co_await resumeOnMainThread();
    const ParkedContinuation<> finished;
    QFutureWatcher<T> watcher;
    QObject::connect(&watcher, &QFutureWatcherBase::finished, &watcher,
                     [finished] { finished.resume(); });
    watcher.setFuture(future);
    co_await finished.untilResumedOrCancelled();
    future.waitForFinished(); // it has finished: this rethrows its exception, if any
    if (future.isCanceled())
        throw CancellationError();
    if constexpr (!std::is_void_v<T>) {
        if (future.resultCount() == 0)
            throw MissingResultError();
        co_return future.result();
    }
}

// The arguments of the next emission (nothing, one value, or a tuple; a QPrivateSignal tag is
// left out). Connects at once, so an emission right after this call is not missed; ends with
// CancellationError when the sender is destroyed first.
template <class Sender, class Signal>
auto signalEmitted(Sender* sender, Signal signal) {
    return resultOf(QtFuture::connect(sender, signal));
}

} // namespace vistrel
