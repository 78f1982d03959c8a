#include "App/Clips/ClipStagingRecovery.h"

#include "App/Clips/ClipError.h"
#include "App/Recording/ClipSystemFiles.h"
#include "VistrelKit/Clips/ClipMedia.h"
#include "VistrelKit/Clips/ClipStore.h"
#include "VistrelKit/Localisation/L10n.h"
#include "VistrelKit/RecordingMedia/RecordingAudioMix.h"
#include "VistrelKit/Runtime/Cancellation.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QUrl>
#include <QUuid>

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <set>

namespace vistrel {

namespace {

const QString recordingSuffix = QStringLiteral(".mp4");

// The recorder names its files "<UUID>.mp4" in upper case; nothing else is a recording.
bool isRecordingName(const QString& name) {
    if (!name.endsWith(recordingSuffix))
        return false;
    const QString stem = name.chopped(recordingSuffix.size());
    const QUuid id = QUuid::fromString(stem);
    return !id.isNull() && id.toString(QUuid::WithoutBraces).toUpper() == stem;
}

bool isRegularFile(const FolderHandle& folder, const QString& name) {
    const auto status = folder.status(name);
    return status && *status && S_ISREG((*status)->st_mode);
}

} // namespace

struct ClipStagingRecovery::Run {
    std::shared_ptr<ClipStore> store;
    FolderHandle folder;
    Mixer mix;
    std::vector<ClipDocument> stored;
    std::set<QString> disposedDigests;
    std::int64_t failures = 0;

    Task<void> recover(QString name);
    Task<bool> isStored(const QString& digest);
    Task<bool> adopted(const QString& path, const QString& digest);
    void dispose(const QString& name);
};

ClipStagingRecovery::Listing ClipStagingRecovery::list(const QString& folder,
                                                       const std::vector<QString>& inUse) {
    Listing listing;
    listing.folder = folder;
    auto handle = FolderHandle::open(folder);
    if (!handle) {
        // Nothing there is no failure; anything else there that is not a folder is one.
        if (handle.error().code != ENOENT)
            listing.error = handle.error();
        return listing;
    }
    const auto names = handle->entries();
    if (!names) {
        listing.error = names.error();
        return listing;
    }
    QSet<QString> held;
    for (const QString& path : inUse) {
        const QFileInfo file(path);
        if (QDir::cleanPath(file.absolutePath()) == QDir::cleanPath(handle->path()))
            held.insert(file.fileName());
    }
    for (const QString& name : *names) {
        if (name.startsWith(mixPrefix)) {
            if (held.isEmpty() && isRecordingName(name.mid(mixPrefix.size())) &&
                isRegularFile(*handle, name))
                listing.mixLeftovers.append(name);
            continue;
        }
        if (!isRecordingName(name) || held.contains(name) || !isRegularFile(*handle, name))
            continue;
        const QString marker =
            QFileInfo(ClipSystemFiles::cancelledMarkerPath(handle->pathOf(name))).fileName();
        if (handle->contains(marker))
            continue;
        listing.recordings.append(name);
    }
    std::sort(listing.recordings.begin(), listing.recordings.end());
    listing.handle = std::move(*handle);
    return listing;
}

Task<ClipStagingRecovery::Outcome> ClipStagingRecovery::run(std::shared_ptr<ClipStore> store,
                                                            Listing listing, Mixer mix) {
    Outcome outcome;
    const auto pending = co_await store->recoverPendingAdoptions();
    if (!pending) {
        outcome.error = std::make_exception_ptr(ClipError(ClipWorkError(pending.error())));
        co_return outcome;
    }
    if (listing.error) {
        outcome.error = std::make_exception_ptr(ClipError(ClipWorkError(*listing.error)));
        co_return outcome;
    }
    if (!listing.handle) {
        outcome.changed = pending->recovered > 0;
        outcome.failures = pending->unreadable;
        co_return outcome;
    }
    auto scan = co_await store->scan();
    if (!scan) {
        outcome.error = std::make_exception_ptr(ClipError(clipWorkError(scan.error())));
        co_return outcome;
    }
    // Their recordings still hold both tracks and are mixed again below.
    for (const QString& leftover : listing.mixLeftovers)
        (void)listing.handle->remove(leftover);

    Run run{.store = std::move(store),
            .folder = *listing.handle,
            .mix = std::move(mix),
            .stored = std::move(scan->documents),
            .failures = pending->unreadable};
    for (const QString& name : listing.recordings)
        co_await run.recover(name);
    outcome.changed = true;
    outcome.failures = run.failures;
    co_return outcome;
}

Task<void> ClipStagingRecovery::mixTracks(QString path) {
    const auto mixed = co_await RecordingAudioMix::merge(std::move(path));
    if (!mixed)
        throw ClipError(clipWorkError(mixed.error()));
}

Task<void> ClipStagingRecovery::Run::recover(QString name) {
    const QString path = folder.pathOf(name);
    if (mix) {
        try {
            co_await mix(path);
        } catch (const CancellationError&) {
            throw;
        } catch (...) {
            ++failures;
            co_return;
        }
    }
    const auto digest = co_await ClipMedia::digest(QUrl::fromLocalFile(path));
    if (!digest) {
        ++failures;
        co_return;
    }
    bool recovered = disposedDigests.contains(*digest);
    if (!recovered)
        recovered = co_await isStored(*digest);
    if (!recovered)
        recovered = co_await adopted(path, *digest);
    if (!recovered)
        co_return;
    disposedDigests.insert(*digest);
    dispose(name);
}

// The first stored clip with this recording whose own movie still verifies.
Task<bool> ClipStagingRecovery::Run::isStored(const QString& digest) {
    for (const ClipDocument& document : stored) {
        if (document.sourceDigest != digest)
            continue;
        if (co_await store->load(document.id))
            co_return true;
    }
    co_return false;
}

Task<bool> ClipStagingRecovery::Run::adopted(const QString& path, const QString& digest) {
    const auto snapshot =
        co_await store->adopt(QUrl::fromLocalFile(path), L10n::clipInterrupted(), true);
    if (!snapshot) {
        ++failures;
        co_return false;
    }
    // The copy's digest, taken from the stored bytes, must be the recording's before the staged
    // file may go: this also catches a copy that came out different, which reading the new
    // clip back against its own manifest would not, and reads the movie once less.
    if (snapshot->document.sourceDigest != digest) {
        ++failures;
        co_return false;
    }
    co_return true;
}

void ClipStagingRecovery::Run::dispose(const QString& name) {
    if (!folder.remove(name)) {
        ++failures;
        return;
    }
    const QString marker =
        QFileInfo(ClipSystemFiles::quarantineMarkerPath(folder.pathOf(name))).fileName();
    if (folder.contains(marker))
        (void)folder.remove(marker);
}

} // namespace vistrel
