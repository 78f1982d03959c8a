#include "VistrelKit/Guides/GuideFixtures.h"

#include "VistrelKit/Guides/GuideExports.h"
#include "VistrelKit/Guides/GuideRenderer.h"
#include "VistrelKit/Runtime/Cancellation.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace vistrel {
namespace {

using testing::guideOf;

// Runs a poppler tool and returns what it printed; none when it failed.
std::optional<QByteArray> runTool(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60'000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0)
        return std::nullopt;
    return process.readAllStandardOutput();
}

class GuideExportsTests : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_folder.isValid()); }
    QString path(const QString& name) const { return m_folder.filePath(name); }
    QUrl url(const QString& name) const { return QUrl::fromLocalFile(path(name)); }
    // Every name in the folder, hidden ones included.
    QStringList listing() const {
        return QDir(m_folder.path())
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }

    QTemporaryDir m_folder;
};

TEST_F(GuideExportsTests, PagesAreNumberedPngsOfThePageSize) {
    const GuideSnapshot guide = guideOf(12);
    ASSERT_TRUE(GuideExports::write(guide, GuideExports::Format::pngPages, url("Pages")));
    QStringList expected;
    for (int index = 0; index < 12; ++index)
        expected.append(GuideExports::pageFileName(index));
    EXPECT_EQ(QDir(path("Pages"))
                  .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name),
              expected);
    EXPECT_EQ(expected.first(), "001.png");
    EXPECT_EQ(expected.last(), "012.png");
    EXPECT_EQ(QImage(path("Pages/005.png")).size(), QSize(1440, 1080));
    EXPECT_EQ(listing(), QStringList{"Pages"});

    // An existing destination, even an empty folder, is never written into.
    QDir().mkdir(path("Empty"));
    const auto occupied = GuideExports::write(guide, GuideExports::Format::pngPages, url("Empty"));
    ASSERT_FALSE(occupied);
    EXPECT_EQ(occupied.error(), GuidePackageError(ProjectPackageFailure::destinationExists));
    EXPECT_TRUE(QDir(path("Empty")).isEmpty());
}

TEST_F(GuideExportsTests, PdfHasAPageOfPointsPerStepTheTitleAndTheSamePictures) {
    const GuideSnapshot guide = guideOf(12, "Release notes", GuideDocument::Theme::dark,
                                        "Open the menu\nand choose Export");
    ASSERT_TRUE(GuideExports::write(guide, GuideExports::Format::pdf, url("Guide.PDF")));
    const QString info = QString::fromUtf8(runTool("pdfinfo", {path("Guide.PDF")}).value_or(""));
    EXPECT_TRUE(info.contains(QRegularExpression("Pages:\\s+12\\n"))) << info.toStdString();
    EXPECT_TRUE(info.contains(QRegularExpression("Page size:\\s+1440 x 1080 pts")));
    EXPECT_TRUE(info.contains(QRegularExpression("Title:\\s+Release notes")));

    // The PDF's third page, drawn by another renderer, matches the page image.
    ASSERT_TRUE(runTool("pdftoppm", {"-png", "-r", "72", "-f", "3", "-l", "3", "-singlefile",
                                     path("Guide.PDF"), path("render")})
                    .has_value());
    const QImage rendered = QImage(path("render.png")).convertToFormat(QImage::Format_RGB32);
    const QImage page = GuideRenderer::page(guide, 2).value().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(rendered.size(), page.size());
    qint64 difference = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            difference += std::abs(qGray(rendered.pixel(x, y)) - qGray(page.pixel(x, y)));
    EXPECT_LT(double(difference) / (page.width() * page.height()), 2.0);

    // A new export replaces the PDF and keeps no backup of it.
    ASSERT_TRUE(GuideExports::write(guideOf(2), GuideExports::Format::pdf, url("Guide.PDF")));
    EXPECT_TRUE(
        runTool("pdfinfo", {path("Guide.PDF")}).value_or("").contains("Pages:           2"));
    QFile::remove(path("render.png"));
    EXPECT_EQ(listing(), QStringList{"Guide.PDF"});
}

TEST_F(GuideExportsTests, RefusedExportsLeaveTheDestinationAsItWas) {
    QFile existing(path("Kept.pdf"));
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.write("old");
    existing.close();
    QDir().mkdir(path("Folder.pdf"));
    const GuideSnapshot unfit = guideOf(2, "Guide", GuideDocument::Theme::light,
                                        QStringLiteral("line\n").repeated(11) + "line");
    const struct {
        const char* name;
        GuideSnapshot guide;
        GuideExports::Format format;
        QUrl destination;
        GuidePackageError error;
    } cases[] = {
        {"no steps", guideOf(0), GuideExports::Format::pdf, url("Kept.pdf"), GuideFailure::invalid},
        {"not a file", guideOf(1), GuideExports::Format::pdf, QUrl("https://example.com/a.pdf"),
         GuideFailure::invalid},
        {"another extension", guideOf(1), GuideExports::Format::pdf, url("Guide.txt"),
         GuideFailure::invalid},
        {"a body that does not fit", unfit, GuideExports::Format::pdf, url("Kept.pdf"),
         GuideFailure::invalid},
        {"a folder named as a PDF", guideOf(1), GuideExports::Format::pdf, url("Folder.pdf"),
         ProjectPackageFailure::destinationExists},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        const auto written =
            GuideExports::write(testCase.guide, testCase.format, testCase.destination);
        ASSERT_FALSE(written);
        EXPECT_EQ(written.error(), testCase.error);
        EXPECT_EQ(listing(), (QStringList{"Folder.pdf", "Kept.pdf"}));
    }
    QFile kept(path("Kept.pdf"));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), "old");
}

TEST_F(GuideExportsTests, CancelDuringAPageLeavesNothingBehind) {
    const GuideSnapshot guide = guideOf(8);
    for (const auto format : {GuideExports::Format::pdf, GuideExports::Format::pngPages}) {
        testing::TaskScope scope(testing::TaskScope::Start::running);
        const GuideExports::Steps steps{.beforePage = [&](qsizetype index) {
            if (index == 4)
                scope.cancel();
        }};
        EXPECT_THROW((void)GuideExports::write(guide, format, url("Out.pdf"), steps),
                     CancellationError);
        EXPECT_TRUE(listing().isEmpty());
    }
}

} // namespace
} // namespace vistrel
