#include "App/Recording/ClipLifecycleErrors.h"

#include "VistrelKit/Localisation/L10n.h"
#include "VistrelKit/Runtime/Cancellation.h"

namespace vistrel {

QString ClipLifecycleTimeout::description() const {
    return L10n::clipOperationTimedOut(m_operation);
}

const char* ClipLifecycleTimeout::what() const noexcept {
    return "recording stage timed out";
}

QString ClipRecordingTargetUnavailable::description() const {
    return L10n::clipInterrupted();
}

const char* ClipRecordingTargetUnavailable::what() const noexcept {
    return "recording target unavailable";
}

const char* ClipFailureError::what() const noexcept {
    return "clip failure";
}

const char* ClipFileError::what() const noexcept {
    return "recording file failure";
}

QString clipRecordingErrorDescription(const std::exception_ptr& error) {
    if (!error)
        return {};
    try {
        std::rethrow_exception(error);
    } catch (const ClipLifecycleTimeout& timeout) {
        return timeout.description();
    } catch (const ClipRecordingTargetUnavailable& unavailable) {
        return unavailable.description();
    } catch (const ClipFailureError& failure) {
        return errorDescription(failure.failure());
    } catch (const ClipFileError& file) {
        return file.error().message();
    } catch (const CancellationError&) {
        return L10n::clipCancelled();
    } catch (const std::exception& other) {
        return QString::fromUtf8(other.what());
    } catch (...) {
        return errorDescription(ClipFailure::interrupted);
    }
}

} // namespace vistrel
