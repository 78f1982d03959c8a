#pragma once

#include "VistrelKit/Runtime/ParkedContinuation.h"

#include <QStringList>
#include <QUuid>

#include <exception>
#include <optional>
#include <utility>
#include <vector>

namespace vistrel {

// What an automation capture made: its documents in creation order, and the descriptions of
// the displays that failed.
struct AutomationCaptureOutcome {
    std::vector<QUuid> ids;
    QStringList failures;
};

// The one automation capture waiting for its documents. Whoever ends it first takes it, so the
// waiting request is resumed exactly once; an end that finds none waiting changes nothing.
// Main thread only.
class AutomationCaptureWaiter {
public:
    // Set before the capture command is given, so that a callback that fires at once finds it.
    ParkedContinuation<AutomationCaptureOutcome> wait(const QUuid& requestID) {
        m_waiting = Waiting{requestID, {}};
        return m_waiting->continuation;
    }

    bool isWaiting() const { return m_waiting.has_value(); }
    bool isWaitingFor(const QUuid& requestID) const {
        return m_waiting && m_waiting->id == requestID;
    }

    void finish(AutomationCaptureOutcome outcome) {
        if (auto taken = take())
            taken->continuation.resume(std::move(outcome));
    }
    void fail(std::exception_ptr error) {
        if (auto taken = take())
            taken->continuation.resumeThrowing(std::move(error));
    }
    void cancel() { fail(std::make_exception_ptr(CancellationError())); }

private:
    struct Waiting {
        QUuid id;
        ParkedContinuation<AutomationCaptureOutcome> continuation;
    };

    std::optional<Waiting> take() { return std::exchange(m_waiting, std::nullopt); }

    std::optional<Waiting> m_waiting;
};

} // namespace vistrel
