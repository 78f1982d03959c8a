#include "VistrelKit/Recognition/TextRecognitionCancellation.h"

#include "VistrelKit/Runtime/Cancellation.h"

namespace vistrel {

void TextRecognitionCancellation::install(std::shared_ptr<RecognitionRequest> request) {
    {
        const std::lock_guard guard(m_lock);
        if (!m_cancelled) {
            m_request = std::move(request);
            return;
        }
    }
    request->cancel();
    throw CancellationError();
}

void TextRecognitionCancellation::uninstall(const RecognitionRequest& request) {
    const std::lock_guard guard(m_lock);
    if (m_request.get() == &request)
        m_request.reset();
}

void TextRecognitionCancellation::cancel() {
    std::shared_ptr<RecognitionRequest> running;
    {
        const std::lock_guard guard(m_lock);
        if (m_cancelled)
            return;
        m_cancelled = true;
        running = std::move(m_request);
    }
    if (running)
        running->cancel();
}

bool TextRecognitionCancellation::isCancelled() const {
    const std::lock_guard guard(m_lock);
    return m_cancelled;
}

} // namespace vistrel
