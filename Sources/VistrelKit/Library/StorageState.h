#pragma once

#include "VistrelKit/Library/StorageReport.h"

#include <QString>

#include <optional>

namespace vistrel {

// What the shot workspace knows of its storage: nothing before the first pass has ended, then
// the report of the last pass, or why the last pass failed.
class StorageState {
public:
    enum class Kind { unknown, ready, failed };

    StorageState() = default;
    static StorageState ready(StorageReport report);
    // `message` is the error's text as the user reads it.
    static StorageState failed(QString message);

    Kind kind() const { return m_kind; }
    // Only when ready.
    const std::optional<StorageReport>& report() const { return m_report; }
    const QString& failure() const { return m_failure; }

    // A failed pass, or a report over its limit or with failed moves.
    bool needsAttention() const;
    // The storage line's text: one line, or for a report the usage and then what is worth
    // saying of the pass, one per line.
    QString message() const;

    bool operator==(const StorageState&) const = default;

private:
    Kind m_kind = Kind::unknown;
    std::optional<StorageReport> m_report;
    QString m_failure;
};

} // namespace vistrel
