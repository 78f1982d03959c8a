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

QString ClipMicrophoneError::description() const {
    return m_failure == ClipMicrophoneFailure::unsupported ? L10n::clipMicrophoneUnsupported()
                                                           : L10n::clipMicrophoneDenied();
}

const char* ClipMicrophoneError::what() const noexcept {
    return "microphone unavailable";
}

const char* ClipMediaException::what() const noexcept {
    return "recording media failure";
}

std::exception_ptr clipMediaException(const ClipMediaError& error) {
    if (const ClipFailure* failure = std::get_if<ClipFailure>(&error))
        return std::make_exception_ptr(ClipFailureError(*failure));
    return std::make_exception_ptr(ClipMediaException(error));
}

const char* ClipRecorderBlockedError::what() const noexcept {
    return "recorder blocked by an unsettled recording";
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
    } catch (const ClipMicrophoneError& microphone) {
        return microphone.description();
    } catch (const ClipMediaException& media) {
        return errorDescription(media.error());
    } catch (const ClipRecorderBlockedError& blocked) {
        return blocked.description();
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
