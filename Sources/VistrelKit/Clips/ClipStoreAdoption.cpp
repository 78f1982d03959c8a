// Adoption of finished recordings, and recovery of the adoptions a killed process left.

#include "VistrelKit/Clips/ClipStore.h"

#include "VistrelKit/Clips/ClipMedia.h"
#include "VistrelKit/Foundation/FileIO.h"
#include "VistrelKit/Foundation/Json.h"
#include "VistrelKit/Localisation/L10n.h"
#include "VistrelKit/Runtime/Cancellation.h"

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <exception>
#include <limits>

#include <sys/stat.h>
#include <unistd.h>

namespace vistrel {

namespace {

// A decimal process identifier of 1 to 2147483647, digits only.
std::optional<pid_t> adoptionOwner(QStringView digits) {
    if (digits.isEmpty() || digits.size() > 10)
        return std::nullopt;
    std::int64_t value = 0;
    for (const QChar digit : digits) {
        if (digit < u'0' || digit > u'9')
            return std::nullopt;
        value = value * 10 + (digit.unicode() - u'0');
    }
    if (value < 1 || value > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    return pid_t(value);
}

bool hasEnded(pid_t owner) {
    // Any other answer (EPERM: another user's process) means it still runs.
    return ::kill(owner, 0) != 0 && errno == ESRCH;
}

// A manifest of a version newer than ours, found before anything is decoded.
bool isNewerManifest(const QByteArray& bytes) {
    const auto json = JsonText::parseOrdered(bytes, ClipStore::maximumManifestDepth);
    if (!json)
        return false;
    if (!json->is_object())
        return false;
    const auto version = json->find("schemaVersion");
    if (version == json->end() || !version->is_number_integer())
        return false;
    return version->is_number_unsigned() ? version->get<std::uint64_t>() >= 3
                                         : version->get<std::int64_t>() >= 3;
}

} // namespace

void ClipStore::reportAdoptionStep(ClipAdoptionStep step) const {
    if (m_afterAdoptionStep)
        m_afterAdoptionStep(step);
}

QString ClipStore::newAdoptionFolder() const {
    return adoptionPrefix + QString::number(::getpid()) + QLatin1Char('-') +
           folderName(QUuid::createUuid());
}

// Adoption

Task<Result<ClipSnapshot, ClipWorkError>> ClipStore::adopt(QUrl staged, QString title,
                                                           bool interrupted) {
    co_await resumeOn(m_executor);
    checkCancellation();
    reportAdoptionStep(ClipAdoptionStep::checked);
    const QString folder = newAdoptionFolder();
    reportAdoptionStep(ClipAdoptionStep::named);
    std::exception_ptr thrown;
    std::optional<Result<ClipSnapshot, ClipWorkError>> adopted;
    try {
        adopted = co_await adoptInto(folder, std::move(staged), std::move(title), interrupted);
    } catch (...) {
        thrown = std::current_exception();
    }
    if (thrown || !*adopted)
        // The error of the failing step is what the caller hears, whatever the clean-up meets.
        (void)m_root.removeTree(folder);
    if (thrown)
        std::rethrow_exception(thrown);
    co_return *std::move(adopted);
}

Task<Result<ClipSnapshot, ClipWorkError>> ClipStore::adoptInto(QString folder, QUrl staged,
                                                               QString title, bool interrupted) {
    auto adoption = m_root.makeChild(folder, 0700);
    if (!adoption)
        co_return failure(adoption.error());
    reportAdoptionStep(ClipAdoptionStep::folderCreated);
    const QString copy = adoption->pathOf(sourceName);
    if (auto copied = FileIO::copyNew(staged.toLocalFile(), copy); !copied)
        co_return failure(copied.error());
    reportAdoptionStep(ClipAdoptionStep::copied);
    checkCancellation();
    reportAdoptionStep(ClipAdoptionStep::checkedAfterCopy);

    const QUrl copyURL = QUrl::fromLocalFile(copy);
    const auto info = co_await m_inspector(copyURL);
    if (!info)
        co_return failure(clipWorkError(info.error()));
    reportAdoptionStep(ClipAdoptionStep::inspected);
    checkCancellation();
    reportAdoptionStep(ClipAdoptionStep::checkedAfterInspection);
    auto digest = digestOf(copy);
    if (!digest)
        co_return failure(digest.error());
    reportAdoptionStep(ClipAdoptionStep::digested);

    const ClipDocument document = ClipDocument::created({.id = QUuid::createUuid(),
                                                         .title = title,
                                                         .pixelSize = info->pixelSize,
                                                         .duration = info->duration,
                                                         .sourceDigest = *digest,
                                                         .interrupted = interrupted,
                                                         .hasAudio = info->hasAudio});
    reportAdoptionStep(ClipAdoptionStep::documentMade);
    if (auto valid = document.validated(); !valid)
        co_return failure(valid.error());
    reportAdoptionStep(ClipAdoptionStep::validated);
    auto bytes = document.encoded();
    if (!bytes)
        co_return failure(bytes.error());
    if (auto written = adoption->writeAtomically(manifestName, *bytes); !written)
        co_return failure(written.error());
    reportAdoptionStep(ClipAdoptionStep::manifestWritten);
    checkCancellation();
    reportAdoptionStep(ClipAdoptionStep::checkedAfterManifest);

    if (auto moved = m_root.moveWithoutReplacing(folder, m_root, folderName(document.id)); !moved)
        co_return failure(moved.error());
    m_root.flush();
    reportAdoptionStep(ClipAdoptionStep::moved);
    co_return ClipSnapshot{document, sourceURL(document.id)};
}

// Recovery

Task<Result<ClipStore::Recovery, FileError>> ClipStore::recoverPendingAdoptions() {
    co_await resumeOn(m_executor);
    auto names = m_root.entries();
    if (!names)
        co_return failure(names.error());
    QStringList abandoned;
    for (const QString& name : *names) {
        if (!name.startsWith(adoptionPrefix))
            continue;
        QStringView rest = QStringView(name).mid(adoptionPrefix.size());
        while (rest.startsWith(u'-'))
            rest = rest.mid(1);
        const qsizetype hyphen = rest.indexOf(u'-');
        if (hyphen <= 0 || hyphen == rest.size() - 1)
            continue;
        const std::optional<pid_t> owner = adoptionOwner(rest.left(hyphen));
        if (!owner || !decodeUuid(rest.mid(hyphen + 1).toString().toStdString()))
            continue;
        const auto status = m_root.status(name);
        if (!status || !*status || !S_ISDIR((*status)->st_mode))
            continue;
        if (hasEnded(*owner))
            abandoned.push_back(name);
    }

    Recovery recovery;
    for (const QString& name : abandoned) {
        checkCancellation();
        const QString claimed = newAdoptionFolder();
        if (auto moved = m_root.moveWithoutReplacing(name, m_root, claimed); !moved) {
            // Gone means another process claimed it first.
            if (m_root.contains(name))
                ++recovery.unreadable;
            continue;
        }
        const std::optional<bool> completed = co_await recoverClaimed(claimed);
        if (!completed)
            ++recovery.unreadable;
        else if (*completed)
            ++recovery.recovered;
    }
    if (recovery != Recovery{})
        qInfo("vistrel: recovered %lld interrupted clip adoptions, %lld left unreadable",
              static_cast<long long>(recovery.recovered),
              static_cast<long long>(recovery.unreadable));
    co_return recovery;
}

Task<std::optional<bool>> ClipStore::recoverClaimed(QString claimed) {
    const auto folder = m_root.child(claimed);
    if (!folder)
        co_return std::nullopt;
    for (const QString& name : {manifestName, previousManifestName}) {
        if (!folder->contains(name))
            continue;
        const auto bytes = folder->read(name, maximumManifestBytes);
        if (!bytes || !JsonText::parseOrdered(*bytes, ClipStore::maximumManifestDepth) ||
            isNewerManifest(*bytes))
            co_return std::nullopt;
    }
    const QString source = folder->pathOf(sourceName);
    const QUrl movie = QUrl::fromLocalFile(source);
    const auto info = co_await m_inspector(movie);
    if (!info)
        co_return std::nullopt;
    checkCancellation();
    const auto digest = digestOf(source);
    if (!digest)
        co_return std::nullopt;
    const std::optional<ClipDocument> document = recoveredDocument(*folder, *info, *digest);
    if (!document)
        co_return std::nullopt;
    const std::optional<bool> duplicate = holdsRecording(*digest);
    if (!duplicate)
        co_return std::nullopt;
    if (*duplicate) {
        if (!m_root.removeTree(claimed))
            co_return std::nullopt;
        co_return false;
    }
    const auto bytes = document->encoded();
    if (!bytes || !folder->writeAtomically(manifestName, *bytes))
        co_return std::nullopt;
    checkCancellation();
    if (!m_root.moveWithoutReplacing(claimed, m_root, folderName(document->id)))
        co_return std::nullopt;
    m_root.flush();
    co_return true;
}

std::optional<ClipDocument> ClipStore::recoveredDocument(const FolderHandle& folder,
                                                         const ClipMediaInfo& info,
                                                         const QString& digest) {
    if (!folder.contains(manifestName)) {
        const ClipDocument made = ClipDocument::created({.id = QUuid::createUuid(),
                                                         .title = L10n::clipInterrupted(),
                                                         .pixelSize = info.pixelSize,
                                                         .duration = info.duration,
                                                         .sourceDigest = digest,
                                                         .interrupted = true,
                                                         .hasAudio = info.hasAudio});
        return made.validated().toOptional();
    }
    const auto bytes = folder.read(manifestName, maximumManifestBytes);
    if (!bytes)
        return std::nullopt;
    const auto decoded = ClipDocument::decoded(*bytes);
    if (!decoded)
        return std::nullopt;
    auto valid = decoded->validated();
    if (!valid)
        return std::nullopt;
    ClipDocument document = *std::move(valid);
    // The manifest must describe this very copy.
    if (document.sourceDigest != digest || document.pixelSize != info.pixelSize ||
        document.hasAudio != info.hasAudio ||
        ClipTime::compare(document.duration, info.duration) != std::strong_ordering::equal)
        return std::nullopt;
    document.interrupted = true;
    return document;
}

std::optional<bool> ClipStore::holdsRecording(const QString& digest) {
    const auto scan = scanNow();
    if (!scan)
        return std::nullopt;
    for (const ClipDocument& candidate : scan->documents) {
        if (candidate.sourceDigest != digest)
            continue;
        const auto stored = storedMetadataNow(candidate.id);
        if (!stored)
            continue;
        const auto own = digestOf(sourceURL(candidate.id).toLocalFile());
        if (own && *own == stored->document.sourceDigest)
            return true;
    }
    return false;
}

} // namespace vistrel
