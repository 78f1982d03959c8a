#pragma once

#include "VistrelKit/Foundation/FileError.h"
#include "VistrelKit/Foundation/FolderHandle.h"
#include "VistrelKit/Runtime/Task.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace vistrel {

class ClipStore;

// Turns the recordings a killed run left in the staging folder into stored clips, marked as
// interrupted, unless the store already holds that very recording. Cancelled recordings and
// their markers stay; a file that cannot be recovered stays too and is counted.
//
// The folder is listed when recovery is asked for, before the recorder may start a new
// recording there, and the recorder's own files are left out: a recording that grows while
// recovery runs is never adopted in part or deleted under its writer.
class ClipStagingRecovery {
public:
    // Mixes a staged recording that still holds its two audio tracks (the run ended between
    // the writer and the mix) into one track, in place; leaves one with fewer as it is. Throws
    // what failed.
    using Mixer = std::function<Task<void>(QString path)>;

    // What the staging folder held when it was listed.
    struct Listing {
        QString folder;
        // None when nothing is at the folder's path.
        std::optional<FolderHandle> handle;
        std::optional<FileError> error;
        // "<UUID>.mp4" regular files without a cancel marker, in name order.
        QStringList recordings;
        // What a mix killed midway left: its recording still holds both tracks. Listed only
        // while the recorder holds no file, since its own mix may be running.
        QStringList mixLeftovers;
    };

    struct Outcome {
        bool changed = false;
        std::int64_t failures = 0;
        // A failure before the files were looked at; then nothing was touched.
        std::exception_ptr error;
    };

    inline static const QString mixPrefix = QStringLiteral(".Vistrel-mix-");

    // `inUse` are the paths the recorder still writes or hands off.
    static Listing list(const QString& folder, const std::vector<QString>& inUse);
    static Task<Outcome> run(std::shared_ptr<ClipStore> store, Listing listing, Mixer mix);
    // The production mixer: the recorder's own audio mix.
    static Task<void> mixTracks(QString path);

private:
    struct Run;
};

} // namespace vistrel
