#include "VistrelKit/Guides/GuidePackageError.h"

namespace vistrel {

QString errorDescription(const GuidePackageError& error) {
    return std::visit(
        [](const auto& failure) -> QString {
            using Failure = std::decay_t<decltype(failure)>;
            if constexpr (std::is_same_v<Failure, FileError>)
                return failure.message();
            else if constexpr (std::is_same_v<Failure, JsonError>)
                return QString::fromStdString(failure.message);
            else
                return errorDescription(failure);
        },
        error);
}

} // namespace vistrel
