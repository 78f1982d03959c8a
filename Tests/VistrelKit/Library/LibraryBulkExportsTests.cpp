#include "VistrelKit/Library/LibraryBulkExports.h"
#include "VistrelKit/Localisation/L10n.h"
#include "VistrelKit/Runtime/EventLoop.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vistrel {
namespace {

using LibraryBulkExports::sanitizedTitle;

TEST(LibraryBulkExportsTests, TitlesBecomeSafeFileNames) {
    const QString threeBytes = QStringLiteral("가"); // 3 bytes, 6 decomposed
    const struct {
        const char* name;
        QString title;
        QString expected;
    } cases[] = {
        {"only separators", QStringLiteral("/:\\. \t\u0007."), QStringLiteral("Capture")},
        {"plain", QStringLiteral("Shot 1"), QStringLiteral("Shot 1")},
        {"leading dots", QStringLiteral("..hidden"), QStringLiteral("hidden")},
        {"separators dropped", QStringLiteral("a/b:c\\d"), QStringLiteral("abcd")},
        {"100 characters keep 80", QString(100, 'x'), QString(80, 'x')},
        {"leading spaces count", QStringLiteral("   ") + QString(97, 'y'), QString(77, 'y')},
        {"decomposed bytes", threeBytes.repeated(80), threeBytes.repeated(30)},
        {"accents", QStringLiteral("é").repeated(80), QStringLiteral("é").repeated(60)},
        {"trailing space after shortening", QStringLiteral("é").repeated(59) + QStringLiteral(" é"),
         QStringLiteral("é").repeated(59) + QStringLiteral(" ")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(sanitizedTitle(c.title), c.expected);
    }
}

class LibraryBulkExportRunTests : public ::testing::Test {
protected:
    static LibraryBulkExportItem itemOf(LibraryMediaKind kind, QString title = "Shot",
                                        QUuid id = QUuid::createUuid()) {
        return {id, kind, std::move(title)};
    }

    static LibraryBulkExports::Export writing() {
        return [](LibraryBulkExportItem item, QString path) -> Task<Result<void, QString>> {
            if (item.title == "fails")
                co_return failure(QStringLiteral("disk full"));
            QFile file(item.title == "elsewhere" ? path + ".other" : path);
            file.open(QIODevice::WriteOnly);
            co_return Result<void, QString>();
        };
    }

    QTemporaryDir m_folder;
};

TEST_F(LibraryBulkExportRunTests, WritesEachItemIntoANewFolderAndReportsFailures) {
    const QUuid shared = QUuid::createUuid();
    const std::vector items{itemOf(LibraryMediaKind::image, "Shot", shared),
                            itemOf(LibraryMediaKind::clip, "Clip", shared),
                            itemOf(LibraryMediaKind::image, "fails"),
                            itemOf(LibraryMediaKind::image, "elsewhere")};
    const auto report =
        runUntilComplete(LibraryBulkExports::run(items, m_folder.path(), writing())).value();
    EXPECT_TRUE(QFileInfo(report.directory).fileName().startsWith("Ombrix-"));
    ASSERT_EQ(report.results.size(), 4u);
    const QString upper = shared.toString(QUuid::WithoutBraces).toUpper();
    EXPECT_EQ(report.results[0].path, report.directory + "/Shot-" + upper + ".png");
    EXPECT_EQ(report.results[1].path, report.directory + "/Clip-" + upper + ".mp4");
    EXPECT_EQ(report.results[2].failure, QStringLiteral("disk full"));
    EXPECT_EQ(report.results[3].failure, L10n::libraryExportFileMissing());
    ASSERT_EQ(report.failures().size(), 2u);
    EXPECT_EQ(report.failures()[0].item, items[2]);
}

TEST_F(LibraryBulkExportRunTests, RefusesBadRequestsBeforeMakingAFolder) {
    const auto item = itemOf(LibraryMediaKind::image);
    const std::vector<std::vector<LibraryBulkExportItem>> refused{
        {}, {item, item}, std::vector<LibraryBulkExportItem>(10'001, item)};
    for (const auto& items : refused) {
        const auto result =
            runUntilComplete(LibraryBulkExports::run(items, m_folder.path(), writing()));
        ASSERT_FALSE(result.hasValue());
        EXPECT_EQ(result.error(),
                  (std::variant<DocumentFailure, FileError>(DocumentFailure::invalid)));
    }
    EXPECT_FALSE(runUntilComplete(LibraryBulkExports::run({item}, "relative", writing())));
    EXPECT_TRUE(QDir(m_folder.path()).isEmpty());

    std::vector<LibraryBulkExportItem> many;
    for (int index = 0; index < 10'000; ++index)
        many.push_back(itemOf(LibraryMediaKind::clip));
    const auto accepted = runUntilComplete(LibraryBulkExports::run(
        many, m_folder.path(), [](LibraryBulkExportItem, QString) -> Task<Result<void, QString>> {
            co_return failure(QStringLiteral("skipped"));
        }));
    EXPECT_EQ(accepted->results.size(), 10'000u);
}

TEST_F(LibraryBulkExportRunTests, CancellingFailsTheRemainingItems) {
    std::optional<
        TaskHandle<Result<LibraryBulkExportReport, std::variant<DocumentFailure, FileError>>>>
        handle;
    const std::vector items{itemOf(LibraryMediaKind::image, "first"),
                            itemOf(LibraryMediaKind::image, "second"),
                            itemOf(LibraryMediaKind::clip, "third")};
    handle =
        spawnDetached(MainExecutor::shared(),
                      LibraryBulkExports::run(
                          items, m_folder.path(),
                          [&](LibraryBulkExportItem, QString path) -> Task<Result<void, QString>> {
                              QFile file(path);
                              file.open(QIODevice::WriteOnly);
                              handle->cancel();
                              co_return Result<void, QString>();
                          }));
    const auto report = runUntilComplete(*handle).value();
    EXPECT_TRUE(report.results[0].path);
    EXPECT_EQ(report.results[1].failure, L10n::libraryExportCancelled());
    EXPECT_EQ(report.results[2].failure, L10n::libraryExportCancelled());
}

} // namespace
} // namespace vistrel
