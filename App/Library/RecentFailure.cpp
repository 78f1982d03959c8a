#include "App/Library/RecentFailure.h"

#include "App/Clips/ClipError.h"

namespace vistrel {

QString recentErrorDescription(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const RecentFailure& failure) {
        return failure.description();
    } catch (const ClipError& failure) {
        return failure.description();
    } catch (const std::exception& failure) {
        return QString::fromUtf8(failure.what());
    } catch (...) {
    }
    return clipErrorDescription(error);
}

QString recentSearchOpenError(const LocalSearchOpenError& error) {
    if (const auto* failure = std::get_if<LocalSearchFailure>(&error))
        return errorDescription(*failure);
    return std::get<FileError>(error).message();
}

} // namespace vistrel
