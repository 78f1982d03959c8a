#include "VistrelKit/Guides/GuideExports.h"

#include "VistrelKit/Foundation/FileIO.h"
#include "VistrelKit/Foundation/PngEncoder.h"
#include "VistrelKit/Foundation/StagedFolder.h"
#include "VistrelKit/Guides/GuidePublishing.h"
#include "VistrelKit/Guides/GuideRenderer.h"
#include "VistrelKit/Runtime/Cancellation.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <poppler-document.h>

#include <memory>

#include <unistd.h>

namespace vistrel {

namespace {

const Failure<GuidePackageError> refusedExport{GuideFailure::invalid};

// Only a PDF file gives way to a new export, never a folder or a link of that name: the replaced
// item's backup is removed afterwards.
Result<void, GuidePackageError> replaceableExport(const QString& path) {
    const QFileInfo item(path);
    if (item.isSymLink() || !item.isFile())
        return failure(GuidePackageError(ProjectPackageFailure::destinationExists));
    return {};
}

Result<void, GuidePackageError> writePages(const GuideSnapshot& guide, const QString& folder,
                                           const GuideExports::Steps& steps) {
    const qsizetype count = qsizetype(guide.document().steps.size());
    for (qsizetype index = 0; index < count; ++index) {
        if (steps.beforePage)
            steps.beforePage(index);
        checkCancellation();
        const auto page = GuideRenderer::page(guide, index);
        if (!page)
            return failure(guidePackageError(page.error()));
        const std::optional<QByteArray> png = PngEncoder::encode(*page);
        if (!png)
            return failure(GuidePackageError(ImageFailure::encoding));
        const QString path = folder + QLatin1Char('/') + GuideExports::pageFileName(index);
        if (auto written = FileIO::writeAtomically(path, *png); !written)
            return failure(GuidePackageError(written.error()));
    }
    return {};
}

// How many pages a reader other than the writer finds in the file; none when it cannot open it.
std::optional<int> readBackPageCount(const QString& path) {
    const std::unique_ptr<poppler::document> document(
        poppler::document::load_from_file(QFile::encodeName(path).toStdString()));
    if (!document || document->is_locked())
        return std::nullopt;
    return document->pages();
}

Result<void, GuidePackageError> writePdf(const GuideSnapshot& guide, const QString& path,
                                         const GuideExports::Steps& steps) {
    const qsizetype count = qsizetype(guide.document().steps.size());
    {
        QPdfWriter writer(path);
        writer.setResolution(72);
        writer.setPageSize(QPageSize(
            QSizeF(double(GuideRenderer::pixelSize.width), double(GuideRenderer::pixelSize.height)),
            QPageSize::Point));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        writer.setTitle(guide.document().title);
        writer.setCreator(QStringLiteral("Vistrel"));
        QPainter painter;
        if (!painter.begin(&writer))
            return failure(GuidePackageError(ImageFailure::encoding));
        for (qsizetype index = 0; index < count; ++index) {
            if (steps.beforePage)
                steps.beforePage(index);
            checkCancellation();
            if (index > 0 && !writer.newPage())
                return failure(GuidePackageError(ImageFailure::encoding));
            if (auto painted = GuideRenderer::paint(guide, index, painter); !painted)
                return failure(guidePackageError(painted.error()));
        }
        if (!painter.end())
            return failure(GuidePackageError(ImageFailure::encoding));
    }
    if (readBackPageCount(path) != int(count))
        return failure(GuidePackageError(ImageFailure::encoding));
    return {};
}

} // namespace

QString GuideExports::pageFileName(qsizetype index) {
    return QString::asprintf("%03lld.png", static_cast<long long>(index + 1));
}

Result<void, GuidePackageError> GuideExports::write(const GuideSnapshot& guide, Format format,
                                                    const QUrl& destination) {
    return write(guide, format, destination, Steps{});
}

Result<void, GuidePackageError> GuideExports::write(const GuideSnapshot& guide, Format format,
                                                    const QUrl& destination, const Steps& steps) {
    if (!destination.isLocalFile() || guide.document().steps.empty())
        return refusedExport;
    const auto checked = GuideSnapshot::make(guide.document(), guide.resources());
    if (!checked)
        return failure(guidePackageError(checked.error()));
    const QString target = QFileInfo(destination.toLocalFile()).absoluteFilePath();
    if (format == Format::pdf && QFileInfo(target).suffix().toLower() != QStringLiteral("pdf"))
        return refusedExport;
    if (format == Format::pngPages && (QFileInfo::exists(target) || QFileInfo(target).isSymLink()))
        return failure(GuidePackageError(ProjectPackageFailure::destinationExists));

    const QString builtName =
        format == Format::pdf ? QStringLiteral("Guide.pdf") : QStringLiteral("Pages");
    auto staged = StagedFolder::make(target, builtName);
    if (!staged)
        return failure(GuidePackageError(staged.error()));
    if (format == Format::pngPages) {
        if (auto pages = writePages(*checked, staged->path(), steps); !pages)
            return pages;
    } else {
        // The staged item is a file here: the folder made for it gives way to the PDF.
        if (::rmdir(QFile::encodeName(staged->path()).constData()) != 0)
            return failure(
                GuidePackageError(FileError::current(FileFailure::writeFailed, staged->path())));
        if (auto pdf = writePdf(*checked, staged->path(), steps); !pdf)
            return pdf;
    }
    checkCancellation();
    const auto published = GuidePublishing::publish(*staged, replaceableExport);
    if (!published)
        return failure(GuidePackageError(published.error()));
    // A replaced PDF is an output the guide can make again: its backup goes once the new one is
    // in place.
    if (*published)
        GuidePublishing::removeBackup(**published);
    return {};
}

} // namespace vistrel
