#pragma once

#include <QString>

#include <string>

namespace vistrel {

// Why the search index failed. `message` is SQLite's own text or the name of the failed step,
// kept for logs; the shown text never depends on it.
struct LocalSearchFailure {
    enum class Kind { database, unsupportedVersion, invalid, staleSnapshot };

    Kind kind = Kind::invalid;
    std::string message;

    static LocalSearchFailure database(std::string message) {
        return {Kind::database, std::move(message)};
    }
    static LocalSearchFailure unsupportedVersion() { return {Kind::unsupportedVersion, {}}; }
    static LocalSearchFailure invalid() { return {Kind::invalid, {}}; }
    static LocalSearchFailure staleSnapshot() { return {Kind::staleSnapshot, {}}; }

    bool operator==(const LocalSearchFailure&) const = default;
};

// Why saving stored text was refused.
enum class StoredTextFailure {
    conflict,     // the caller's expected revision is not the stored one
    imageChanged, // the stored shot is no longer the image and edits the text was made for
};

enum class ProjectPackageFailure { invalid, unsupportedVersion, destinationExists };

enum class AutomationFailure { invalid, busy, notReady, noImage, imageChanged };

// The localised texts shown for the failures.
const QString& errorDescription(const LocalSearchFailure& failure);
const QString& errorDescription(StoredTextFailure failure);
const QString& errorDescription(ProjectPackageFailure failure);
const QString& errorDescription(AutomationFailure failure);

} // namespace vistrel
