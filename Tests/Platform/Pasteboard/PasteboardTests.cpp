#include "Platform/Pasteboard/GeneralPasteboard.h"
#include "Platform/Pasteboard/InMemoryPasteboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <gtest/gtest.h>

namespace vistrel {
namespace {

const QString compositionType = QStringLiteral("com.brennick.vistrel.composition-input");

TEST(PasteboardItem, SettingATypeAgainReplacesItsDataInPlace) {
    PasteboardItem item = PasteboardItem::withData(PasteboardType::png, "one");
    item.setString(QStringLiteral("text"));
    item.setData(PasteboardType::png, "two");
    EXPECT_EQ(item.types(), (QStringList{PasteboardType::png, PasteboardType::string}));
    EXPECT_EQ(item.data(PasteboardType::png), "two");
    EXPECT_EQ(item.string(), QStringLiteral("text"));
    EXPECT_TRUE(item.data(compositionType).isEmpty());
}

TEST(PasteboardItem, FileUrlReadsTheFirstUriOfTheList) {
    const struct {
        QByteArray list;
        std::optional<QUrl> expected;
    } cases[] = {
        {"file:///tmp/a%20b.png\r\n", QUrl::fromLocalFile("/tmp/a b.png")},
        {"# comment\r\nfile:///tmp/x.png\r\nfile:///tmp/y.png", QUrl::fromLocalFile("/tmp/x.png")},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.list.toStdString());
        EXPECT_EQ(PasteboardItem::withData(PasteboardType::fileUrl, c.list).fileUrl(), c.expected);
    }
}

TEST(InMemoryPasteboard, EveryWriteAndClearRaisesTheChangeCount) {
    InMemoryPasteboard pasteboard;
    EXPECT_EQ(pasteboard.changeCount(), 0);
    EXPECT_TRUE(pasteboard.writeItem(PasteboardItem::withString(QStringLiteral("a"))));
    EXPECT_EQ(pasteboard.changeCount(), 1);
    pasteboard.clearContents();
    EXPECT_EQ(pasteboard.changeCount(), 2);
    EXPECT_TRUE(pasteboard.items().isEmpty());
}

TEST(InMemoryPasteboard, ARefusedWriteKeepsTheOldContent) {
    InMemoryPasteboard pasteboard;
    ASSERT_TRUE(pasteboard.writeItem(PasteboardItem::withString(QStringLiteral("old"))));
    pasteboard.setRefusesWrites(true);
    EXPECT_FALSE(pasteboard.writeItem(PasteboardItem::withData(PasteboardType::png, "new")));
    EXPECT_EQ(pasteboard.string(), QStringLiteral("old"));
    EXPECT_EQ(pasteboard.changeCount(), 1);
}

TEST(InMemoryPasteboard, NamesAreUniqueAndReverseDomain) {
    InMemoryPasteboard first;
    InMemoryPasteboard second;
    EXPECT_NE(first.name(), second.name());
    EXPECT_TRUE(first.name().startsWith(QStringLiteral("com.brennick.vistrel.")));
}

TEST(Pasteboard, FileUrlsListsOnlyLocalFilesOfEveryItem) {
    InMemoryPasteboard pasteboard;
    ASSERT_TRUE(
        pasteboard.writeItems({PasteboardItem::withFileUrl(QUrl::fromLocalFile("/a.png")),
                               PasteboardItem::withFileUrl(QUrl("https://x.test/b.png")),
                               PasteboardItem::withFileUrl(QUrl::fromLocalFile("/c.png"))}));
    EXPECT_EQ(pasteboard.fileUrls(),
              (QList<QUrl>{QUrl::fromLocalFile("/a.png"), QUrl::fromLocalFile("/c.png")}));
}

TEST(GeneralPasteboard, MergesItemsIntoOneMimeDataAndReadsThemBack) {
    PasteboardItem first = PasteboardItem::withFileUrl(QUrl::fromLocalFile("/tmp/a.png"));
    first.setData(PasteboardType::png, "png bytes");
    first.setData(compositionType, "token");
    const PasteboardItem second = PasteboardItem::withFileUrl(QUrl::fromLocalFile("/tmp/b.png"));

    const auto mimeData = GeneralPasteboard::mimeDataFromItems({first, second});
    EXPECT_EQ(mimeData->data(PasteboardType::png), "png bytes");
    EXPECT_EQ(mimeData->data(compositionType), "token");
    EXPECT_EQ(mimeData->urls().size(), 2);

    const QList<PasteboardItem> items = GeneralPasteboard::itemsFromMimeData(*mimeData);
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0].data(PasteboardType::png), "png bytes");
    EXPECT_EQ(items[0].fileUrl(), QUrl::fromLocalFile("/tmp/a.png"));
    EXPECT_EQ(items[1].fileUrl(), QUrl::fromLocalFile("/tmp/b.png"));
}

TEST(GeneralPasteboard, WritesReplaceTheClipboardAndRaiseTheCount) {
    GeneralPasteboard pasteboard;
    const qint64 before = pasteboard.changeCount();
    ASSERT_TRUE(pasteboard.writeItem(PasteboardItem::withData(PasteboardType::png, "first")));
    ASSERT_TRUE(pasteboard.writeItem(PasteboardItem::withString(QStringLiteral("second"))));
    EXPECT_GT(pasteboard.changeCount(), before);
    EXPECT_EQ(pasteboard.string(), QStringLiteral("second"));
    EXPECT_TRUE(pasteboard.data(PasteboardType::png).isEmpty());

    const qint64 beforeOther = pasteboard.changeCount();
    QGuiApplication::clipboard()->setText(QStringLiteral("another writer"));
    EXPECT_GT(pasteboard.changeCount(), beforeOther);
}

} // namespace
} // namespace vistrel
