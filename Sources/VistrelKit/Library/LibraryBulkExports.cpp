#include "VistrelKit/Library/LibraryBulkExports.h"

#include "VistrelKit/Localisation/L10n.h"
#include "VistrelKit/Runtime/Cancellation.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTextBoundaryFinder>

#include <cerrno>
#include <sys/stat.h>

namespace vistrel {

namespace {

constexpr int maximumNameCharacters = 80;
constexpr int maximumNameDecomposedBytes = 180;

bool isDropped(char32_t codePoint) {
    const QChar::Category category = QChar::category(codePoint);
    return category == QChar::Other_Control || category == QChar::Other_Format ||
           codePoint == U'/' || codePoint == U':' || codePoint == U'\\';
}

bool isTrimmed(QChar character) {
    return character.isSpace() || character == QLatin1Char('.');
}

// The start of every grapheme cluster, and the end.
QList<qsizetype> graphemeBoundaries(const QString& text) {
    QList<qsizetype> boundaries;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    for (qsizetype at = 0; at >= 0; at = finder.toNextBoundary())
        boundaries.append(at);
    return boundaries;
}

QString itemKey(const LibraryBulkExportItem& item) {
    return rawValue(item.kind) + QLatin1Char(':') + item.id.toString(QUuid::WithoutBraces);
}

} // namespace

std::vector<LibraryBulkExportResult> LibraryBulkExportReport::failures() const {
    std::vector<LibraryBulkExportResult> failed;
    for (const LibraryBulkExportResult& result : results)
        if (result.failure)
            failed.push_back(result);
    return failed;
}

QString LibraryBulkExports::sanitizedTitle(const QString& title) {
    QString kept;
    for (const char32_t codePoint : title.toUcs4())
        if (!isDropped(codePoint))
            kept.append(QString::fromUcs4(&codePoint, 1));

    QList<qsizetype> boundaries = graphemeBoundaries(kept);
    if (boundaries.size() > maximumNameCharacters + 1)
        kept.truncate(boundaries[maximumNameCharacters]);

    qsizetype start = 0;
    qsizetype end = kept.size();
    while (start < end && isTrimmed(kept[start]))
        ++start;
    while (end > start && isTrimmed(kept[end - 1]))
        --end;
    QString name = kept.mid(start, end - start);

    boundaries = graphemeBoundaries(name);
    while (boundaries.size() > 1 && name.normalized(QString::NormalizationForm_D).toUtf8().size() >
                                        maximumNameDecomposedBytes) {
        boundaries.removeLast();
        name.truncate(boundaries.last());
    }
    return name.isEmpty() ? QStringLiteral("Capture") : name;
}

Task<Result<LibraryBulkExportReport, std::variant<DocumentFailure, FileError>>>
LibraryBulkExports::run(std::vector<LibraryBulkExportItem> items, QString directory,
                        Export exportItem) {
    QSet<QString> keys;
    for (const LibraryBulkExportItem& item : items)
        keys.insert(itemKey(item));
    if (!QFileInfo(directory).isAbsolute() || items.empty() ||
        items.size() > std::size_t(maximumItems) || keys.size() != qsizetype(items.size()))
        co_return failure(DocumentFailure::invalid);
    checkCancellation();

    LibraryBulkExportReport report;
    report.directory = directory + QStringLiteral("/Ombrix-") +
                       QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    if (::mkdir(QFile::encodeName(report.directory).constData(), 0777) != 0)
        co_return failure(FileError{FileFailure::writeFailed, report.directory, errno});

    for (const LibraryBulkExportItem& item : items) {
        const QString path =
            report.directory + QLatin1Char('/') + sanitizedTitle(item.title) + QLatin1Char('-') +
            item.id.toString(QUuid::WithoutBraces).toUpper() +
            (item.kind == LibraryMediaKind::clip ? QStringLiteral(".mp4") : QStringLiteral(".png"));
        LibraryBulkExportResult result{.item = item};
        if (isCancelled()) {
            result.failure = L10n::libraryExportCancelled();
        } else {
            try {
                const Result<void, QString> written = co_await exportItem(item, path);
                if (!written)
                    result.failure = written.error();
                else if (!QFileInfo::exists(path))
                    result.failure = L10n::libraryExportFileMissing();
                else
                    result.path = path;
            } catch (const CancellationError&) {
                result.failure = L10n::libraryExportCancelled();
            }
        }
        report.results.push_back(std::move(result));
    }
    co_return report;
}

} // namespace vistrel
