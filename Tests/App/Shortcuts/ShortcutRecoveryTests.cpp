#include "App/Shortcuts/ShortcutRecovery.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace vistrel;

namespace {

const QDateTime t0 = QDateTime::fromSecsSinceEpoch(100, Qt::UTC);
const SystemShortcutSnapshot reading{
    {{ShortcutChord::systemDisplay, true}, {ShortcutChord::systemRegion, false}}, true};

// A recovery over an in-memory store with a save counter and a guide in a fixture folder.
struct Recovery : ::testing::Test {
    QTemporaryDir folder;
    std::optional<QByteArray> storedBytes;
    bool loadFails = false;
    bool saveWorks = true;
    int saves = 0;
    int openings = 0;
    QUrl guide;

    Recovery() {
        QFile file(folder.filePath("Restore-System-Capture.txt"));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("Local bilingual recovery fixture");
        guide = QUrl::fromLocalFile(file.fileName());
    }

    ShortcutRecovery make() {
        return ShortcutRecovery(
            [this]() -> Result<std::optional<QByteArray>, ShortcutRecovery::LoadFailure> {
                if (loadFails)
                    return failure(ShortcutRecovery::LoadFailure{});
                return storedBytes;
            },
            [this](const QByteArray& bytes) {
                if (!saveWorks)
                    return false;
                ++saves;
                storedBytes = bytes;
                return true;
            },
            [this] { return std::optional<QUrl>(guide); },
            [this](const QUrl& url) {
                ++openings;
                return url == guide;
            });
    }
};

} // namespace

TEST_F(Recovery, SavesOnlyWhatChangedAndKeepsTheFirstKnownStateAcrossRestarts) {
    {
        auto recovery = make();
        EXPECT_EQ(saves, 0);
        recovery.record(reading, t0);
        recovery.record(reading, t0.addSecs(10));
        EXPECT_EQ(saves, 1);
        recovery.record({{}, false}, t0.addSecs(11));
        EXPECT_EQ(saves, 2);
    }
    const auto restarted = make();
    const auto* display = restarted.history().entry(ShortcutChord::systemDisplay);
    ASSERT_NE(display, nullptr);
    EXPECT_EQ(display->firstKnown->state, SystemShortcutState::enabled);
    EXPECT_EQ(display->current.state, SystemShortcutState::unknown);
    EXPECT_FALSE(restarted.history().entry(ShortcutChord::systemPalette)->firstKnown);
}

TEST_F(Recovery, AnUnreadableHistoryIsNeverOverwritten) {
    storedBytes = QByteArray("unreadable saved history");
    auto recovery = make();
    recovery.record(reading, t0);
    EXPECT_TRUE(recovery.persistenceIssue());
    EXPECT_EQ(saves, 0);
    EXPECT_EQ(storedBytes, QByteArray("unreadable saved history"));

    loadFails = true;
    auto notData = make();
    notData.record(reading, t0);
    EXPECT_EQ(saves, 0);
}

TEST_F(Recovery, AFailedSaveIsRetriedOnTheNextReading) {
    saveWorks = false;
    auto recovery = make();
    recovery.record(reading, t0);
    EXPECT_TRUE(recovery.persistenceIssue());
    saveWorks = true;
    recovery.record(reading, t0.addSecs(10));
    EXPECT_EQ(saves, 1);
    EXPECT_FALSE(recovery.persistenceIssue());
}

TEST_F(Recovery, OnlyAReadableLocalGuideIsOpened) {
    auto recovery = make();
    EXPECT_TRUE(recovery.openGuide());
    EXPECT_EQ(openings, 1);
    for (const QUrl& url : {QUrl("https://example.com/guide.txt"),
                            QUrl::fromLocalFile(folder.filePath("missing.txt"))}) {
        guide = url;
        EXPECT_FALSE(make().openGuide());
    }
    EXPECT_EQ(openings, 1);
}
