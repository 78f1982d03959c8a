#pragma once

#include "VistrelKit/Values/DocumentFailure.h"
#include "VistrelKit/Runtime/Result.h"

#include <QString>

namespace vistrel {

// The record of a shot's tags.
struct LibraryTags {
    // The title without surrounding white space and line breaks; refused when that is empty,
    // longer than 4,096 UTF-8 bytes or holds a control or format character.
    static Result<QString, DocumentFailure> validTitle(const QString& title);
};

} // namespace vistrel
