#pragma once

#include "VistrelKit/Foundation/FileError.h"
#include "VistrelKit/Foundation/JsonFwd.h"
#include "VistrelKit/Values/DocumentFailure.h"
#include "VistrelKit/Values/ImageFailure.h"

#include <QString>

#include <variant>

namespace vistrel {

// The text the inspector shows for a failure of a saved-style or preset store.
inline QString inspectorFailureText(
    const std::variant<DocumentFailure, ImageFailure, FileError, JsonError>& failure) {
    return std::visit(
        [](const auto& error) -> QString {
            using Error = std::decay_t<decltype(error)>;
            if constexpr (std::is_same_v<Error, FileError>)
                return error.message();
            else if constexpr (std::is_same_v<Error, JsonError>)
                return errorDescription(DocumentFailure::invalid);
            else
                return errorDescription(error);
        },
        failure);
}

} // namespace vistrel
