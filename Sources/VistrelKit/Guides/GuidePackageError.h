#pragma once

#include "VistrelKit/Guides/GuideSnapshot.h"
#include "VistrelKit/Projects/ProjectPackageError.h"

#include <variant>

namespace vistrel {

// Every way writing, reading or exporting a guide fails: the guide's own refusal, or a step
// package's or the file system's error passed on as it came. Cancellation throws
// CancellationError.
using GuidePackageError = std::variant<GuideFailure, ProjectPackageFailure, DocumentFailure,
                                       ImageFailure, StoredTextFailure, FileError, JsonError>;

// The error of any narrower failure or variant of failures.
template <class Error>
GuidePackageError guidePackageError(Error error) {
    if constexpr (requires { std::visit([](auto) {}, error); })
        return std::visit([](auto alternative) { return GuidePackageError(alternative); },
                          std::move(error));
    else
        return GuidePackageError(std::move(error));
}

QString errorDescription(const GuidePackageError& error);

} // namespace vistrel
