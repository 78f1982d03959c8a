#include "App/Probes/QuitProbeFolder.h"

#include "VistrelKit/Foundation/FileIO.h"
#include "VistrelKit/Foundation/Json.h"
#include "VistrelKit/ImageOutput/OutputError.h"
#include "VistrelKit/Runtime/Clock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

namespace vistrel {

namespace {

// TMPDIR as given: Qt's temporary path turns one that does not resolve into an empty path,
// which would put the folder in the working directory.
QString temporaryFolder() {
    const QString given = qEnvironmentVariable("TMPDIR");
    return given.isEmpty() ? QDir::tempPath() : QDir::cleanPath(given);
}

} // namespace

QuitProbeFolder QuitProbeFolder::named(const QString& prefix) {
    return QuitProbeFolder(temporaryFolder() + u'/' + prefix +
                           QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper());
}

QuitProbeFolder QuitProbeFolder::make(const QString& prefix) {
    QuitProbeFolder folder = named(prefix);
    folder.create();
    return folder;
}

void QuitProbeFolder::create() const {
    // The temporary folder is shared with other users: the probe's folder is theirs to see
    // only when it is ours alone, so it is made new, never taken over.
    if (::mkdir(QFile::encodeName(m_path).constData(), 0700) != 0)
        throw OutputError(QStringLiteral("Cannot make the probe folder %1: %2")
                              .arg(m_path, QString::fromLocal8Bit(std::strerror(errno))));
}

QString QuitProbeFolder::file(const QString& name) const {
    return m_path + u'/' + name;
}

bool QuitProbeFolder::contains(const QString& name) const {
    return QFileInfo::exists(file(name));
}

QByteArray QuitProbeFolder::serialized(const Json& record) {
    const auto text = JsonText::serialize(record, {.escapesSlashes = true});
    if (!text)
        throw OutputError(QString::fromStdString(text.error().message));
    return *text;
}

void QuitProbeFolder::writeMarker(const QString& name, const Json& record) const {
    writeAtomically(name, serialized(record));
}

void QuitProbeFolder::writeAtomically(const QString& name, const QByteArray& bytes) const {
    if (const auto written = FileIO::writeAtomically(file(name), bytes); !written)
        throw OutputError(written.error().message());
}

void QuitProbeFolder::writePlainly(const QString& name, const QByteArray& bytes) const {
    QFile target(file(name));
    if (!target.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        target.write(bytes) != bytes.size())
        throw OutputError(target.errorString());
}

double QuitProbeFolder::uptime() {
    return double(uptimeNanoseconds()) / 1e9;
}

Json QuitProbeFolder::uptimeRecord() {
    return {{"uptime", uptime()}};
}

} // namespace vistrel
