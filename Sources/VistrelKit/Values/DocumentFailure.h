#pragma once

#include "VistrelKit/Runtime/Result.h"

#include <QString>

namespace vistrel {

// The error of all document data; it never says which check refused the data.
enum class DocumentFailure {
    invalid,            // malformed or inconsistent data
    unsupportedVersion, // a schema version this build does not read
};

// What every check of document data answers when it refuses the data.
inline const Failure<DocumentFailure> refusedDocument{DocumentFailure::invalid};

// The localised text shown for the failure.
const QString& errorDescription(DocumentFailure failure);

} // namespace vistrel
