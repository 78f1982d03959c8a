#pragma once

// The scratch folder, the tools and the large file the clip benchmarks share.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QString>
#include <QStringList>

namespace vistrel {

inline QString workFolder() {
    static const QString folder = [] {
        const QString path = QDir::tempPath() + QStringLiteral("/vistrel-clip-benchmarks");
        QDir().mkpath(path);
        return path;
    }();
    return folder;
}

inline QString runTool(const QString& program, const QStringList& arguments,
                       bool wantsErrors = false) {
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(-1);
    return QString::fromUtf8(wantsErrors ? process.readAllStandardError()
                                         : process.readAllStandardOutput());
}

// 1 GiB of bytes that do not compress, written once.
inline const QString& gibibyteFile() {
    static const QString path = [] {
        const QString file = workFolder() + QStringLiteral("/gibibyte.bin");
        if (QFileInfo(file).size() != (qint64(1) << 30)) {
            QFile out(file);
            out.open(QIODevice::WriteOnly | QIODevice::Truncate);
            QByteArray chunk(1 << 20, Qt::Uninitialized);
            QRandomGenerator generator(29);
            for (int index = 0; index < 1024; ++index) {
                generator.fillRange(reinterpret_cast<quint32*>(chunk.data()), chunk.size() / 4);
                out.write(chunk);
            }
        }
        return file;
    }();
    return path;
}

} // namespace vistrel
