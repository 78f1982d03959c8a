#pragma once

#include "VistrelKit/Foundation/FileError.h"
#include "VistrelKit/Foundation/JsonFwd.h"
#include "VistrelKit/Library/LibraryFailures.h"
#include "VistrelKit/Values/DocumentFailure.h"
#include "VistrelKit/Values/ImageFailure.h"

#include <QString>

#include <variant>

namespace vistrel {

// Every way reading or writing a project package fails, passed on as it came: the package's
// own refusal, refused document data, an unreadable source image, stored text of another
// image, the file system, or a manifest that does not parse or decode. Cancellation is not
// among them: it throws CancellationError.
using ProjectPackageError = std::variant<ProjectPackageFailure, DocumentFailure, ImageFailure,
                                         StoredTextFailure, FileError, JsonError>;

// The error of any narrower failure or variant of failures.
template <class Error>
ProjectPackageError projectError(Error error) {
    if constexpr (requires { std::visit([](auto) {}, error); })
        return std::visit([](auto alternative) { return ProjectPackageError(alternative); },
                          std::move(error));
    else
        return ProjectPackageError(std::move(error));
}

// The text shown for a failed package operation.
QString errorDescription(const ProjectPackageError& error);

} // namespace vistrel
