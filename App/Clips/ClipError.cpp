#include "App/Clips/ClipError.h"

#include "App/Recording/ClipLifecycleErrors.h"

namespace vistrel {

ClipError::ClipError(QString domain, QString description, int code)
    : DescribedError(std::move(description))
    , m_domain(std::move(domain))
    , m_code(code) {
}

ClipError::ClipError(ClipWorkError cause)
    : ClipError(std::holds_alternative<ClipFailure>(cause) ? clipDomain : storeDomain,
                errorDescription(cause)) {
    m_cause = std::move(cause);
}

ClipError::ClipError(ClipFailure failure)
    : ClipError(ClipWorkError(failure)) {
}

std::optional<ClipFailure> ClipError::failure() const {
    if (m_cause && std::holds_alternative<ClipFailure>(*m_cause))
        return std::get<ClipFailure>(*m_cause);
    return std::nullopt;
}

QString clipErrorDescription(const std::exception_ptr& error) {
    if (!error)
        return {};
    try {
        std::rethrow_exception(error);
    } catch (const ClipError& clip) {
        return clip.description();
    } catch (...) {
        return clipRecordingErrorDescription(error);
    }
}

ClipError clipError(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const ClipError& clip) {
        return clip;
    } catch (...) {
        return ClipError(ClipError::clipDomain, clipRecordingErrorDescription(error));
    }
}

} // namespace vistrel
