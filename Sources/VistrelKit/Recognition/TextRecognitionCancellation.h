#pragma once

#include "VistrelKit/Recognition/TextRecognitionEngine.h"

#include <memory>
#include <mutex>

namespace vistrel {

// Shared by a waiting recognition and its background work: once cancelled it stays so, stops
// the request that runs and refuses every later one. The lock is never held across a call
// into the recogniser.
class TextRecognitionCancellation {
public:
    // Registers the request about to run. On a cancelled token the request is cancelled and
    // CancellationError thrown.
    void install(std::shared_ptr<RecognitionRequest> request);
    // Forgets the request when it is still the registered one.
    void uninstall(const RecognitionRequest& request);
    void cancel();
    bool isCancelled() const;

private:
    mutable std::mutex m_lock;
    bool m_cancelled = false;
    std::shared_ptr<RecognitionRequest> m_request;
};

} // namespace vistrel
