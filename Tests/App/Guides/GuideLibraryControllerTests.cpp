// The guide library over a private drafts folder: what it lists, in which order, and which of
// two loads it shows.

#include "App/Guides/GuideLibraryController.h"
#include "App/Kit/Controls/ChromeTextButton.h"

#include "Support/EventWait.h"
#include "VistrelKit/Guides/GuideFixtures.h"
#include "VistrelKit/Guides/GuidePackage.h"
#include "VistrelKit/Localisation/L10n.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

#include <fcntl.h>
#include <sys/stat.h>

namespace vistrel {
namespace {

using testing::guideOf;
using testing::waitFor;

class GuideLibraryControllerTests : public ::testing::Test {
protected:
    QString root() const { return folder.filePath("Guides"); }
    // A package of one step whose folder was last changed at `seconds`.
    void package(const QString& name, const QString& title, qint64 seconds) {
        QDir().mkpath(root());
        const QString path = QDir(root()).filePath(name);
        ASSERT_TRUE(GuidePackage::write(guideOf(1, title), QUrl::fromLocalFile(path)).hasValue());
        const timespec times[2] = {{1'700'000'000 + seconds, 0}, {1'700'000'000 + seconds, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
    }
    std::vector<QString> listedTitles() const {
        std::vector<QString> titles;
        for (const GuideLibraryEntry& entry : library->entries())
            titles.push_back(entry.summary ? entry.summary->title
                                           : QFileInfo(entry.path).fileName());
        return titles;
    }
    void showAndWait() {
        library->show();
        ASSERT_TRUE(waitFor([&] { return !library->isLoading(); }));
    }
    void TearDown() override {
        library.reset();
        QApplication::processEvents();
    }

    QTemporaryDir folder;
    std::unique_ptr<GuideLibraryController> library =
        std::make_unique<GuideLibraryController>(root());
};

TEST_F(GuideLibraryControllerTests, ListsPackagesNewestFirstWithUnreadableOnesLast) {
    showAndWait();
    EXPECT_TRUE(library->entries().empty());
    EXPECT_EQ(library->status().text(), L10n::uiNoGuides());

    package("one.captureguide", "One", 1);
    package("three.captureguide", "<b>Three</b>", 3);
    package("two.captureguide", "Two", 2);
    package("UPPER.CAPTUREGUIDE", "Upper", 9);
    package(".Vistrel-guide-backup-1.captureguide", "Backup", 9);
    QFile plain(QDir(root()).filePath("x.captureguide"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    QFile other(QDir(root()).filePath("notes.txt"));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.close();

    showAndWait();
    EXPECT_EQ(listedTitles(),
              (std::vector<QString>{"<b>Three</b>", "Two", "One", "x.captureguide"}));
    // A title is shown as written, never as markup.
    const auto* title = library->table().itemWidget(library->table().item(0))->findChild<QLabel*>();
    ASSERT_TRUE(title);
    EXPECT_EQ(title->textFormat(), Qt::PlainText);
    EXPECT_EQ(title->text(), "<b>Three</b>");
    EXPECT_EQ(library->status().text(), L10n::uiGuideDrafts() + " · 4");
    EXPECT_FALSE(library->entries().back().error.isEmpty());
    EXPECT_EQ(library->table().count(), 4);
    auto* failure = library->table()
                        .itemWidget(library->table().item(3))
                        ->findChild<QLabel*>("guideLibraryFailure");
    ASSERT_TRUE(failure);
    EXPECT_TRUE(failure->text().startsWith("x.captureguide · "));
}

TEST_F(GuideLibraryControllerTests, ReadsAtMost256Packages) {
    QDir().mkpath(root());
    // The limit counts packages, readable or not: empty folders read fast.
    for (int index = 0; index < 300; ++index)
        QDir(root()).mkdir(QStringLiteral("guide-%1.captureguide").arg(index));
    showAndWait();
    EXPECT_EQ(library->entries().size(), 256u);
    EXPECT_EQ(library->status().text(), L10n::uiGuideDrafts() + " · 256");
}

TEST_F(GuideLibraryControllerTests, OnlyTheNewestOfTwoLoadsIsShown) {
    std::mutex mutex;
    std::condition_variable released;
    bool release = false;
    int calls = 0;
    library = std::make_unique<GuideLibraryController>(
        root(), [&](const QString&) -> std::vector<GuideLibraryEntry> {
            std::unique_lock lock(mutex);
            const int call = ++calls;
            if (call == 1)
                released.wait(lock, [&] { return release; });
            return {GuideLibraryEntry{QStringLiteral("/load-%1.captureguide").arg(call),
                                      std::nullopt, QStringLiteral("load %1").arg(call)}};
        });
    library->show();
    ASSERT_TRUE(waitFor([&] {
        const std::lock_guard lock(mutex);
        return calls == 1;
    }));
    library->show();
    ASSERT_TRUE(waitFor([&] { return library->entries().size() == 1; }));
    EXPECT_EQ(library->entries()[0].error, "load 2");
    {
        const std::lock_guard lock(mutex);
        release = true;
    }
    released.notify_all();
    // The first load ends too, and is dropped.
    QTest::qWait(50);
    ASSERT_EQ(library->entries().size(), 1u);
    EXPECT_EQ(library->entries()[0].error, "load 2");
}

TEST_F(GuideLibraryControllerTests, OpenHandsOnTheSelectedRowOnly) {
    package("a.captureguide", "A", 2);
    package("b.captureguide", "B", 1);
    QStringList opened;
    library->onOpen = [&](const QString& path) { opened.append(path); };
    showAndWait();
    EXPECT_FALSE(library->openButton().isEnabled());
    library->openSelected();
    EXPECT_TRUE(opened.isEmpty());

    library->table().setCurrentRow(1);
    EXPECT_TRUE(library->openButton().isEnabled());
    // A double click on any row opens the selected one.
    QListWidget& table = library->table();
    const QPoint row = table.visualItemRect(table.item(1)).center();
    QTest::mouseClick(table.viewport(), Qt::LeftButton, {}, row);
    QTest::mouseDClick(table.viewport(), Qt::LeftButton, {}, row);
    ASSERT_FALSE(opened.isEmpty());
    EXPECT_EQ(opened.last(), QDir(root()).filePath("b.captureguide"));

    showAndWait();
    EXPECT_FALSE(library->openButton().isEnabled());
}

} // namespace
} // namespace vistrel
