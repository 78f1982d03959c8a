#pragma once

#include "VistrelKit/Foundation/FileError.h"
#include "VistrelKit/Foundation/JsonFwd.h"
#include "VistrelKit/Library/LibraryFailures.h"
#include "VistrelKit/Values/ClipFailure.h"
#include "VistrelKit/Values/DocumentFailure.h"
#include "VistrelKit/Values/ImageFailure.h"

#include <type_traits>
#include <variant>

namespace vistrel {

// Every way a library operation fails, passed on as it came: refused data, an unreadable
// image, refused text, the file system, JSON that does not parse or decode, or a refused clip.
// Cancellation is not among them: it throws CancellationError.
using DocumentStoreError = std::variant<DocumentFailure, ImageFailure, StoredTextFailure, FileError,
                                        JsonError, ClipFailure>;

// The store's error of any narrower failure or variant of failures.
template <class Error>
DocumentStoreError storeError(Error error) {
    if constexpr (requires { std::visit([](auto) {}, error); })
        return std::visit([](auto alternative) { return DocumentStoreError(alternative); },
                          std::move(error));
    else
        return DocumentStoreError(std::move(error));
}

// The text shown for a failed library operation.
QString errorDescription(const DocumentStoreError& error);

} // namespace vistrel
