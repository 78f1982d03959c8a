#pragma once

#include "VistrelKit/Foundation/JsonFwd.h"

#include <QByteArray>
#include <QString>

namespace vistrel {

// The private folder of one probe run (a quit probe's, the text probe's) and its marker files:
// compact JSON with sorted keys and escaped slashes, written aside and moved into place unless
// written plainly. Every write throws OutputError with the reason it failed. Any thread.
class QuitProbeFolder {
public:
    // Makes "<temporary folder>/<prefix><UUID>", private to the user (0700); throws
    // OutputError when it cannot be made.
    static QuitProbeFolder make(const QString& prefix);
    // The folder's name without making it.
    static QuitProbeFolder named(const QString& prefix);
    void create() const;

    const QString& path() const { return m_path; }
    QString file(const QString& name) const;
    bool contains(const QString& name) const;

    void writeMarker(const QString& name, const Json& record) const;
    void writeAtomically(const QString& name, const QByteArray& bytes) const;
    // In place: the harness reads these once the process has ended.
    void writePlainly(const QString& name, const QByteArray& bytes) const;

    // One record as the probes print it: compact, sorted, "/" escaped.
    static QByteArray serialized(const Json& record);
    // CLOCK_MONOTONIC in seconds, the clock of every uptime in the markers.
    static double uptime();
    // {"uptime": now}, the content of most markers.
    static Json uptimeRecord();

private:
    explicit QuitProbeFolder(QString path)
        : m_path(std::move(path)) {}

    QString m_path;
};

} // namespace vistrel
