#pragma once

#include <QString>

namespace vistrel {

// The error of all document data; it never says which check refused the data.
enum class DocumentFailure {
    invalid,            // malformed or inconsistent data
    unsupportedVersion, // a schema version this build does not read
};

// The localised text shown for the failure.
const QString& errorDescription(DocumentFailure failure);

} // namespace vistrel
