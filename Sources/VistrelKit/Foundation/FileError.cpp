#include "VistrelKit/Foundation/FileError.h"

namespace vistrel {

namespace {

QString describe(FileFailure failure) {
    switch (failure) {
    case FileFailure::cannotOpen:
        return QStringLiteral("Could not open");
    case FileFailure::notRegularFile:
        return QStringLiteral("Not a regular file");
    case FileFailure::unexpectedSize:
        return QStringLiteral("Unexpected file size");
    case FileFailure::readFailed:
        return QStringLiteral("Could not read");
    case FileFailure::changedWhileReading:
        return QStringLiteral("File changed while being read");
    case FileFailure::writeFailed:
        return QStringLiteral("Could not write");
    case FileFailure::moveFailed:
        return QStringLiteral("Could not move");
    case FileFailure::folderMoveUnsupported:
        return QStringLiteral("This file system cannot move a folder without risk of replacing");
    case FileFailure::removeFailed:
        return QStringLiteral("Could not remove");
    }
    return QStringLiteral("File operation failed");
}

} // namespace

QString FileError::message() const {
    const QString text = describe(failure) + QLatin1Char(' ') + path;
    return code == 0 ? text : text + QStringLiteral(": ") + qt_error_string(code);
}

} // namespace vistrel
