#include "VistrelKit/Clips/ClipMedia.h"

#include "VistrelKit/Clips/ClipExportGuidance.h"
#include "VistrelKit/Clips/ClipGIFEncoder.h"
#include "VistrelKit/Clips/ClipMP4Encoder.h"
#include "VistrelKit/Clips/ClipMovieReader.h"
#include "VistrelKit/Foundation/FileIO.h"
#include "VistrelKit/Runtime/ThreadPool.h"

#include "VistrelKit/Foundation/Sha256.h"
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vistrel {

namespace {

constexpr double exportDurationTolerance = 0.1;

// A stream's duration as a time, in its own time base.
std::optional<ClipTime> streamDuration(const AVStream& stream) {
    if (stream.duration == AV_NOPTS_VALUE || stream.duration <= 0 || stream.time_base.num <= 0)
        return std::nullopt;
    std::int64_t value = 0;
    if (__builtin_mul_overflow(stream.duration, std::int64_t(stream.time_base.num), &value))
        return std::nullopt;
    return ClipTime{value, stream.time_base.den};
}

Result<ClipMediaInfo, ClipMediaError> inspectNow(const QString& path) {
    VISTREL_TRY(ClipMovieReader reader, ClipMovieReader::open(path));
    const AVFormatContext& format = reader.format();
    int videoStreams = 0;
    int audioStreams = 0;
    std::optional<ClipTime> longest;
    for (unsigned index = 0; index < format.nb_streams; ++index) {
        const AVStream& stream = *format.streams[index];
        if (isVideoStream(stream))
            ++videoStreams;
        else if (stream.codecpar->codec_type == AVMEDIA_TYPE_AUDIO)
            ++audioStreams;
        else
            continue;
        const std::optional<ClipTime> duration = streamDuration(stream);
        if (duration && (!longest || ClipTime::compare(*duration, *longest) > 0))
            longest = duration;
    }
    if (videoStreams != 1 || audioStreams > 1)
        return failure(ClipFailure::unreadable);
    const AVCodecParameters& video = *reader.videoStream().codecpar;
    const auto isSide = [](int side) {
        return side >= 2 && side <= ClipMedia::maximumSourceDimension;
    };
    if (!longest || !longest->isValid() || !(longest->seconds() > 0) || !isSide(video.width) ||
        !isSide(video.height))
        return failure(ClipFailure::invalid);
    // Both ends must decode: the first frame and the one shown 0.1 s before the end.
    VISTREL_TRY(const AVFrame* first, reader.frameAt(ClipTime{0, ClipTime::preferredTimescale}));
    (void)first;
    const ClipTime nearEnd = ClipTime::fromSeconds(std::max(longest->seconds() - 0.1, 0.0));
    VISTREL_TRY(const AVFrame* last, reader.frameAt(nearEnd));
    (void)last;
    return ClipMediaInfo{*longest, PixelSize{video.width, video.height}, audioStreams == 1};
}

// The export must be as long as its range and carry sound exactly when the clip does.
Result<void, ClipMediaError> checkExport(const ClipDocument& document, const QString& path) {
    VISTREL_TRY(const ClipMediaInfo written, inspectNow(path));
    const double expected = document.range.end.seconds() - document.range.start.seconds();
    if (std::abs(written.duration.seconds() - expected) > exportDurationTolerance ||
        written.hasAudio != document.hasAudio)
        return failure(ClipFailure::encoding);
    return {};
}

// A path with its links resolved and its dots removed, also for a file not there yet.
QString resolved(const QString& path) {
    const QFileInfo info(path);
    if (info.exists())
        return info.canonicalFilePath();
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    return folder.isEmpty() ? info.absoluteFilePath() : folder + QLatin1Char('/') + info.fileName();
}

// The destination would overwrite the movie: the same path once resolved, or the same file
// under another name (a hard link).
bool isSourceItself(const QString& destination, const QString& source) {
    if (resolved(destination) == resolved(source))
        return true;
    struct stat target {};
    struct stat movie {};
    return ::stat(QFile::encodeName(destination).constData(), &target) == 0 &&
           ::stat(QFile::encodeName(source).constData(), &movie) == 0 &&
           target.st_dev == movie.st_dev && target.st_ino == movie.st_ino;
}

// The mode a new file of the user's gets: what the umask leaves of 0666. The umask is read
// from the kernel's status file, since setting it to read it would race with other threads.
mode_t newFileMode() {
    static const mode_t mode = [] {
        QFile status(QStringLiteral("/proc/self/status"));
        mode_t mask = 022;
        if (status.open(QIODevice::ReadOnly | QIODevice::Text)) {
            for (const QByteArray& line : status.readAll().split('\n')) {
                if (line.startsWith("Umask:")) {
                    bool ok = false;
                    const uint parsed = line.mid(6).trimmed().toUInt(&ok, 8);
                    if (ok)
                        mask = mode_t(parsed);
                }
            }
        }
        return mode_t(0666 & ~mask);
    }();
    return mode;
}

// The hidden file an export is written into, private while it is written; removed on every
// way out unless it was handed over.
class TemporaryOutput {
public:
    TemporaryOutput(const QString& destination, ClipFormat format)
        : m_path(QFileInfo(destination).absolutePath() + QStringLiteral("/.Vistrel-") +
                 QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() + QLatin1Char('.') +
                 QLatin1String(rawValue(format).data())) {}
    TemporaryOutput(const TemporaryOutput&) = delete;
    TemporaryOutput& operator=(const TemporaryOutput&) = delete;
    ~TemporaryOutput() {
        if (!m_handedOver)
            FileIO::removeBestEffort(m_path);
    }

    const QString& path() const { return m_path; }

    Result<void, FileError> create() const {
        const int descriptor = ::open(QFile::encodeName(m_path).constData(),
                                      O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (descriptor < 0)
            return failure(FileError::current(FileFailure::writeFailed, m_path));
        ::close(descriptor);
        return {};
    }

    // Renames the finished file over the destination, with the permissions the replaced file
    // had, or those of any new file of the user's.
    Result<void, FileError> handOver(const QString& destination) {
        struct stat replaced {};
        const mode_t mode = ::stat(QFile::encodeName(destination).constData(), &replaced) == 0 &&
                                    S_ISREG(replaced.st_mode)
                                ? mode_t(replaced.st_mode & 07777)
                                : newFileMode();
        if (::chmod(QFile::encodeName(m_path).constData(), mode) != 0)
            return failure(FileError::current(FileFailure::writeFailed, m_path));
        if (auto moved = FileIO::moveReplacing(m_path, destination); !moved)
            return moved;
        m_handedOver = true;
        return {};
    }

private:
    QString m_path;
    bool m_handedOver = false;
};

} // namespace

ClipMedia::ClipMedia(ClipExportCache cache, Encoder encoder)
    : m_cache(std::move(cache))
    , m_encoder(std::move(encoder)) {
}

ClipMedia& ClipMedia::shared() {
    static ClipMedia media;
    return media;
}

Task<Result<ClipMediaInfo, ClipMediaError>> ClipMedia::inspect(QUrl movie) {
    co_await resumeOn(ThreadPool::shared());
    co_return inspectNow(movie.toLocalFile());
}

Task<Result<QString, FileError>> ClipMedia::digest(QUrl file) {
    co_await resumeOn(ThreadPool::blockingIO());
    const QString path = file.toLocalFile();
    const int descriptor = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        co_return failure(FileError::current(FileFailure::cannotOpen, path));
    QFile device;
    if (!device.open(descriptor, QIODevice::ReadOnly | QIODevice::Unbuffered,
                     QFileDevice::AutoCloseHandle)) {
        ::close(descriptor);
        co_return failure(FileError::current(FileFailure::cannotOpen, path, 0));
    }
    co_return digest(device, path);
}

Result<QString, FileError> ClipMedia::digest(QIODevice& device, const QString& path) {
    Sha256 hash;
    QByteArray chunk(digestChunkBytes, Qt::Uninitialized);
    while (true) {
        const qint64 read = device.read(chunk.data(), digestChunkBytes);
        if (read < 0)
            return failure(FileError{FileFailure::readFailed, path, 0});
        if (read == 0)
            break;
        checkCancellation();
        hash.add(QByteArrayView(chunk.constData(), read));
    }
    return hash.hexResult();
}

void ClipMedia::setRecording(bool recording) {
    m_scheduler.setSuspended(recording);
}

Task<Result<void, ClipMediaError>>
ClipMedia::exportClip(ClipSnapshot snapshot, ClipExportOptions options, QUrl destination) {
    co_await resumeOn(ThreadPool::shared());
    checkCancellation();
    const auto admitted = co_await m_scheduler.run(
        exportAdmitted(std::move(snapshot), options, std::move(destination)));
    if (!admitted)
        co_return failure(ClipFailure::busy);
    co_return *admitted;
}

Task<Result<void, ClipMediaError>>
ClipMedia::exportAdmitted(ClipSnapshot snapshot, ClipExportOptions options, QUrl destination) {
    const ClipDocument& document = snapshot.document;
    if (const auto valid = document.validated(); !valid)
        co_return failure(valid.error());
    const QString target = destination.toLocalFile();
    if (isSourceItself(target, snapshot.sourceURL.toLocalFile()) ||
        !ClipExportGuidance::isAcceptedLongEdge(options.gifLongEdge))
        co_return failure(ClipFailure::destination);
    checkCancellation();
    TemporaryOutput output(target, options.format);
    if (options.format == ClipFormat::gif &&
        document.range.duration() > ClipExportGuidance::gifLongestSeconds)
        co_return failure(ClipFailure::gifRangeTooLong);

    const QString entry = ClipExportCache::entryName(document, options);
    if (const std::optional<QString> cached = m_cache.entry(entry)) {
        if (auto copied = ClipExportCache::copyPrivately(*cached, output.path()); !copied)
            co_return failure(copied.error());
    } else {
        if (auto created = output.create(); !created)
            co_return failure(created.error());
        const auto encoded = co_await m_encoder(snapshot, options, output.path());
        if (!encoded)
            co_return failure(encoded.error());
        // The cache only saves time: an export that could not be kept is still an export.
        (void)m_cache.store(output.path(), entry);
    }
    checkCancellation();
    if (auto handedOver = output.handOver(target); !handedOver)
        co_return failure(handedOver.error());
    co_return Result<void, ClipMediaError>();
}

void ClipMedia::clearExportCache() {
    m_cache.clear();
}

Task<Result<void, ClipMediaError>> ClipMedia::encode(ClipSnapshot snapshot,
                                                     ClipExportOptions options, QString output) {
    if (options.format == ClipFormat::gif)
        co_return ClipGIFEncoder::encode(snapshot, options.gifLongEdge, output);
    if (auto encoded = ClipMP4Encoder::encode(snapshot, output); !encoded)
        co_return encoded;
    checkCancellation();
    co_return checkExport(snapshot.document, output);
}

} // namespace vistrel
