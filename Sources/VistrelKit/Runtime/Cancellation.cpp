#include "VistrelKit/Runtime/Cancellation.h"

#include <utility>

namespace vistrel {

namespace {

thread_local const std::stop_token* t_currentCancellation = nullptr;

} // namespace

const char* CancellationError::what() const noexcept {
    return "the task was cancelled";
}

bool isCancellationError(const std::exception_ptr& error) {
    if (!error)
        return false;
    try {
        std::rethrow_exception(error);
    } catch (const CancellationError&) {
        return true;
    } catch (...) {
        return false;
    }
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

ChildCancellation::ChildCancellation(const std::stop_token* parent) {
    if (parent)
        m_link.emplace(*parent, Forward{m_source});
}

NoCurrentTask::NoCurrentTask()
    : m_previous(std::exchange(t_currentCancellation, nullptr)) {
}

NoCurrentTask::~NoCurrentTask() {
    t_currentCancellation = m_previous;
}

} // namespace detail

} // namespace vistrel
