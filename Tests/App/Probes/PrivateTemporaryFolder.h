#pragma once

#include <QByteArray>
#include <QTemporaryDir>

namespace vistrel::testing {

// TMPDIR points into a folder of the test's own while it lives.
struct PrivateTemporaryFolder {
    QTemporaryDir folder;
    QByteArray previous = qgetenv("TMPDIR");
    PrivateTemporaryFolder() { qputenv("TMPDIR", folder.path().toUtf8()); }
    ~PrivateTemporaryFolder() { qputenv("TMPDIR", previous); }
    PrivateTemporaryFolder(const PrivateTemporaryFolder&) = delete;
    PrivateTemporaryFolder& operator=(const PrivateTemporaryFolder&) = delete;
};

} // namespace vistrel::testing
