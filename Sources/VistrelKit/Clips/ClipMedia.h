#pragma once

#include "VistrelKit/Clips/ClipExportCache.h"
#include "VistrelKit/Clips/ClipExportOptions.h"
#include "VistrelKit/Clips/ClipMediaError.h"
#include "VistrelKit/Clips/ClipMediaInfo.h"
#include "VistrelKit/Clips/ClipSnapshot.h"
#include "VistrelKit/Foundation/FileError.h"
#include "VistrelKit/Runtime/AsyncWorkScheduler.h"
#include "VistrelKit/Runtime/Result.h"
#include "VistrelKit/Runtime/Task.h"

#include <QIODevice>
#include <QString>
#include <QUrl>

#include <cstdint>
#include <functional>

namespace vistrel {

// What the clip side does with movie files: inspect them, digest them, and export a clip's
// trimmed range as MP4 or GIF. Inspections and digests run freely, during recordings too;
// exports are admitted one at a time (at most 4 wait) and none while a recording runs.
class ClipMedia {
public:
    static constexpr std::int64_t maximumSourceDimension = 3840;
    static constexpr qint64 digestChunkBytes = 1 << 20;

    // Writes a clip's range in the options' format into an existing, empty file; throws
    // CancellationError when the task is cancelled. Production: FFmpeg, with the MP4 checked.
    using Encoder = std::function<Task<Result<void, ClipMediaError>>(
        ClipSnapshot snapshot, ClipExportOptions options, QString output)>;

    explicit ClipMedia(ClipExportCache cache = ClipExportCache(ClipExportCache::defaultFolder()),
                       Encoder encoder = &encode);
    ClipMedia(const ClipMedia&) = delete;
    ClipMedia& operator=(const ClipMedia&) = delete;

    // The exports of the whole process, whose cache the quit sequence clears.
    static ClipMedia& shared();

    // Duration, size and sound of a movie with exactly one video and at most one audio stream
    // (else ClipFailure::unreadable), whose first and last frames decode. A duration that is
    // not above 0 or a side outside 2...3840 is ClipFailure::invalid; FFmpeg's errors are
    // passed on. Runs on the computation pool.
    static Task<Result<ClipMediaInfo, ClipMediaError>> inspect(QUrl movie);
    // The SHA-256 of a file as 64 lower-case hexadecimal digits, read on the blocking-I/O pool.
    static Task<Result<QString, FileError>> digest(QUrl file);
    // The same digest of what a device holds, read in chunks of 1 MiB; before each chunk is
    // hashed the current task's cancellation is looked at.
    static Result<QString, FileError> digest(QIODevice& device, const QString& path);

    // True while a recording runs: exports wait and the running one goes on.
    void setRecording(bool recording);

    // Writes the clip's trimmed range to the destination, whole or not at all, through a hidden
    // temporary file beside it. A full queue is ClipFailure::busy; an export onto the clip's
    // own movie (also through a link or a hard link) or with a long edge other than 640 or 960
    // is ClipFailure::destination; a GIF over 30 s is ClipFailure::gifRangeTooLong.
    Task<Result<void, ClipMediaError>> exportClip(ClipSnapshot snapshot, ClipExportOptions options,
                                                  QUrl destination);

    // Removes the export cache; quitting does this.
    void clearExportCache();

    const AsyncWorkScheduler& scheduler() const { return m_scheduler; }

    static Task<Result<void, ClipMediaError>> encode(ClipSnapshot snapshot,
                                                     ClipExportOptions options, QString output);

private:
    Task<Result<void, ClipMediaError>> exportAdmitted(ClipSnapshot snapshot,
                                                      ClipExportOptions options, QUrl destination);

    ClipExportCache m_cache;
    Encoder m_encoder;
    AsyncWorkScheduler m_scheduler{1, 4};
};

} // namespace vistrel
