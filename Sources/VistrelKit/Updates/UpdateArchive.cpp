#include "VistrelKit/Updates/UpdateArchive.h"

#include <QStringList>

#include <zlib.h>

#include <algorithm>
#include <set>

namespace vistrel::UpdateArchive {

namespace {

constexpr qsizetype blockBytes = 512;

Result<QByteArray, UpdateFailure> inflated(QByteArrayView gzip) {
    z_stream stream{};
    // 16 + the window: a gzip header and trailer, whose CRC the library checks.
    if (inflateInit2(&stream, 16 + MAX_WBITS) != Z_OK)
        return failure(UpdateFailure::archiveInvalid);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(gzip.data()));
    stream.avail_in = static_cast<uInt>(gzip.size());
    QByteArray output;
    int status = Z_OK;
    while (status == Z_OK) {
        const qsizetype start = output.size();
        if (start >= maximumUnpackedBytes) {
            status = Z_MEM_ERROR;
            break;
        }
        output.resize(start + 1024 * 1024);
        stream.next_out = reinterpret_cast<Bytef*>(output.data() + start);
        stream.avail_out = 1024 * 1024;
        status = inflate(&stream, Z_NO_FLUSH);
        output.resize(output.size() - stream.avail_out);
    }
    const bool whole = status == Z_STREAM_END && stream.avail_in == 0;
    inflateEnd(&stream);
    if (!whole || output.size() > maximumUnpackedBytes)
        return failure(UpdateFailure::archiveInvalid);
    return output;
}

QByteArrayView field(QByteArrayView header, qsizetype offset, qsizetype length) {
    const QByteArrayView raw = header.sliced(offset, length);
    const qsizetype end = raw.indexOf('\0');
    return end < 0 ? raw : raw.first(end);
}

std::optional<qint64> octal(QByteArrayView header, qsizetype offset, qsizetype length) {
    const QByteArray digits = field(header, offset, length).trimmed().toByteArray();
    bool ok = false;
    const qint64 value = digits.toLongLong(&ok, 8);
    if (!ok || value < 0)
        return std::nullopt;
    return value;
}

bool checksumMatches(QByteArrayView header) {
    const auto stored = octal(header, 148, 8);
    qint64 sum = 0;
    for (qsizetype i = 0; i < blockBytes; ++i)
        sum += (i >= 148 && i < 156) ? ' ' : static_cast<unsigned char>(header[i]);
    return stored && *stored == sum;
}

bool isZeroBlock(QByteArrayView block) {
    return std::all_of(block.begin(), block.end(), [](char c) { return c == '\0'; });
}

} // namespace

std::optional<QString> containedPath(const QString& name) {
    QString path = name;
    while (path.startsWith(QStringLiteral("./")))
        path.remove(0, 2);
    if (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    if (path.isEmpty() || path.startsWith(QLatin1Char('/')))
        return std::nullopt;
    for (const QString& component : path.split(QLatin1Char('/'))) {
        if (component.isEmpty() || component == u"." || component == u"..")
            return std::nullopt;
    }
    return path;
}

Result<std::vector<UpdateArchiveEntry>, UpdateFailure> read(QByteArrayView gzip) {
    VISTREL_TRY(const QByteArray tar, inflated(gzip));
    std::vector<UpdateArchiveEntry> entries;
    std::set<QString> paths;
    qsizetype offset = 0;
    while (true) {
        if (offset + blockBytes > tar.size())
            return failure(UpdateFailure::archiveInvalid);
        const QByteArrayView header = QByteArrayView(tar).sliced(offset, blockBytes);
        if (isZeroBlock(header))
            break;
        if (!checksumMatches(header) || !field(header, 257, 6).startsWith("ustar"))
            return failure(UpdateFailure::archiveInvalid);
        const char type = header[156];
        if (type == '1' || type == '2')
            return failure(UpdateFailure::unsafePath);
        if (type != '0' && type != '\0' && type != '5')
            return failure(UpdateFailure::archiveInvalid);
        const QByteArrayView prefix = field(header, 345, 155);
        const QString name = QString::fromUtf8(
            prefix.isEmpty() ? field(header, 0, 100).toByteArray()
                             : prefix.toByteArray() + '/' + field(header, 0, 100).toByteArray());
        const auto path = containedPath(name);
        if (!path)
            return failure(UpdateFailure::unsafePath);
        const auto size = octal(header, 124, 12);
        const auto mode = octal(header, 100, 8);
        if (!size || !mode || (type == '5' && *size != 0))
            return failure(UpdateFailure::archiveInvalid);
        offset += blockBytes;
        if (*size > tar.size() - offset)
            return failure(UpdateFailure::archiveInvalid);
        if (!paths.insert(*path).second)
            return failure(UpdateFailure::archiveInvalid);
        entries.push_back({*path, type == '5' ? QByteArray() : tar.sliced(offset, *size),
                           type == '5', (*mode & 0111) != 0});
        offset += (*size + blockBytes - 1) / blockBytes * blockBytes;
    }
    // A path may not pass through a file the same archive writes.
    std::set<QString> files;
    for (const UpdateArchiveEntry& entry : entries) {
        if (!entry.isFolder)
            files.insert(entry.path);
    }
    for (const UpdateArchiveEntry& entry : entries) {
        for (qsizetype slash = entry.path.indexOf(QLatin1Char('/')); slash >= 0;
             slash = entry.path.indexOf(QLatin1Char('/'), slash + 1)) {
            if (files.count(entry.path.first(slash)))
                return failure(UpdateFailure::archiveInvalid);
        }
    }
    return entries;
}

} // namespace vistrel::UpdateArchive
