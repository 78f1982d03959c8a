#include "VistrelKit/Runtime/Cancellation.h"

#include <utility>

namespace vistrel {

namespace {

thread_local const std::stop_token* t_currentCancellation = nullptr;

} // namespace

const char* CancellationError::what() const noexcept {
    return "the task was cancelled";
}

bool isCancelled() {
    return t_currentCancellation && t_currentCancellation->stop_requested();
}

void checkCancellation() {
    if (isCancelled())
        throw CancellationError();
}

CancellationHandler::CancellationHandler(std::function<void()> handler) {
    if (t_currentCancellation)
        m_callback.emplace(*t_currentCancellation, std::move(handler));
}

namespace detail {

const std::stop_token* currentCancellation() {
    return t_currentCancellation;
}

void setCurrentCancellation(const std::stop_token* cancellation) {
    t_currentCancellation = cancellation;
}

NoCurrentTask::NoCurrentTask()
    : m_previous(std::exchange(t_currentCancellation, nullptr)) {
}

NoCurrentTask::~NoCurrentTask() {
    t_currentCancellation = m_previous;
}

} // namespace detail

} // namespace vistrel
