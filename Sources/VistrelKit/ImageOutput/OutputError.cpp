#include "VistrelKit/ImageOutput/OutputError.h"

#include "VistrelKit/Runtime/Cancellation.h"

namespace vistrel {

QString errorMessage(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const OutputError& outputError) {
        return outputError.message();
    } catch (const std::exception& other) {
        return QString::fromUtf8(other.what());
    } catch (...) {
        return errorDescription(ImageFailure::encoding);
    }
}

bool isCancellation(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const CancellationError&) {
        return true;
    } catch (...) {
        return false;
    }
}

} // namespace vistrel
