#pragma once

#include "VistrelKit/Foundation/UserDefaultsError.h"
#include "VistrelKit/Foundation/UserDefaultsValue.h"
#include "VistrelKit/Runtime/Result.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace vistrel {

// The settings file's format and how it is read: {"version": 1, "values": {...}}.
namespace DefaultsFile {

// What a readable file holds: its settings, or why it must be left alone.
struct Contents {
    UserDefaultsObject values;
    std::optional<UserDefaultsFailure> refusal;
};

// Reads the file; a missing one holds nothing. A file that cannot be decoded (damaged, too
// large, nested too deeply) is renamed to "<name>.corrupt" for the user to inspect, and holds
// nothing; one that cannot be read or set aside, or comes from a newer version, is refused.
Contents load(const QString& filePath);

// The file's bytes; invalidValue for a number that is not finite or objects nested too deeply,
// tooLarge past the size the file is read with.
Result<QByteArray, UserDefaultsError> encode(const UserDefaultsObject& values);

} // namespace DefaultsFile

} // namespace vistrel
