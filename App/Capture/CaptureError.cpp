#include "App/Capture/CaptureError.h"

#include "VistrelKit/Localisation/L10n.h"
#include "VistrelKit/Runtime/Cancellation.h"

namespace vistrel {

const QString& errorDescription(DisplayCaptureError error) {
    switch (error) {
    case DisplayCaptureError::unavailable:
        return L10n::captureDisplayUnavailable();
    case DisplayCaptureError::windowUnavailable:
        return L10n::captureWindowUnavailable();
    }
    return L10n::captureDisplayUnavailable();
}

const QString& errorDescription(AcquisitionTimeout) {
    return L10n::captureTimedOut();
}

const QString& errorDescription(ScrollRasterFailure) {
    return L10n::scrollCaptureRetry();
}

CaptureError::CaptureError(Value value)
    : m_value(std::move(value)) {
    m_what = description().toStdString();
}

CaptureError CaptureError::from(std::exception_ptr exception) {
    try {
        std::rethrow_exception(exception);
    } catch (const CaptureError& error) {
        return error;
    } catch (const PlatformError& error) {
        return error;
    } catch (const CancellationError&) {
        throw;
    } catch (const std::exception& error) {
        return PlatformError(QStringLiteral("Vistrel.Capture"), 1,
                             QString::fromLocal8Bit(error.what()));
    } catch (...) {
        return PlatformError(QStringLiteral("Vistrel.Capture"), 1, QString());
    }
}

QString CaptureError::description() const {
    return std::visit(
        [](const auto& error) -> QString {
            if constexpr (std::is_same_v<std::decay_t<decltype(error)>, PlatformError>)
                return error.description();
            else
                return errorDescription(error);
        },
        m_value);
}

const char* CaptureError::what() const noexcept {
    return m_what.c_str();
}

} // namespace vistrel
