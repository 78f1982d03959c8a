#pragma once

#include "VistrelKit/Runtime/Result.h"
#include "VistrelKit/Updates/UpdateArchive.h"
#include "VistrelKit/Updates/UpdateFailure.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace vistrel {

// The installed program the updater may replace: the folder that holds "bin/vistrel" and the
// shared data beside it (a prefix such as ~/.local). Only a copy the user owns is replaced; a
// system package's copy, or a folder the user cannot write, only hears of updates.
class UpdateInstallation {
public:
    // An update staged inside the installation, ready to be moved into place.
    struct Staged {
        QString folder;
        std::vector<UpdateArchiveEntry> entries;
    };

    // `packageRecords` is dpkg's folder of installed files lists ("/var/lib/dpkg/info").
    UpdateInstallation(QString root, QString packageRecords);
    // The installation of the running program.
    static UpdateInstallation running();

    const QString& root() const { return m_root; }
    QString program() const;

    // The FHS layout, writable, and not listed by the package manager.
    bool isUserWritable() const;

    // Writes the entries into a hidden folder of the installation; nothing installed is
    // touched. The archive must carry the program ("bin/vistrel") as an executable file.
    Result<Staged, UpdateFailure> stage(std::vector<UpdateArchiveEntry> entries) const;
    // Moves every staged file into place, the replaced ones aside; on any failure every moved
    // file goes back, so the installation is the old one or the new one. Removes the staging.
    Result<void, UpdateFailure> install(const Staged& staged) const;
    void discard(const Staged& staged) const;

private:
    bool isPackaged() const;

    QString m_root;
    QString m_packageRecords;
};

} // namespace vistrel
