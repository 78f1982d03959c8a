#pragma once

#include "VistrelKit/Foundation/FileError.h"

#include <optional>

namespace vistrel {

enum class UserDefaultsFailure {
    invalidValue,       // a number that is not finite, or objects nested too deeply
    tooLarge,           // the settings would no longer fit the size their file is read with
    unsupportedVersion, // the file was written by a newer version; it is left as it is
    unreadable,         // the file could not be read or set aside; it is left as it is
    writeFailed,
};

struct UserDefaultsError {
    UserDefaultsFailure failure = UserDefaultsFailure::writeFailed;
    std::optional<FileError> file; // the file operation that failed, where one did

    bool operator==(const UserDefaultsError&) const = default;
};

} // namespace vistrel
