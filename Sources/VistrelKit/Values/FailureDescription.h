#pragma once

#include "VistrelKit/Foundation/FileError.h"
#include "VistrelKit/Foundation/JsonFwd.h"

#include <QString>

#include <type_traits>
#include <variant>

namespace vistrel {

// The text of a failure that is one of several kinds: file and JSON errors carry their own,
// every other kind is described by its own errorDescription.
template <class... Failures>
QString describeFailure(const std::variant<Failures...>& error) {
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
