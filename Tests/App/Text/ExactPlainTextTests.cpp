#include "App/Text/ExactPlainText.h"
#include "App/Text/PlainTextCopy.h"
#include "App/Text/SourceTextView.h"
#include "Platform/Pasteboard/InMemoryPasteboard.h"

#include <QTextCursor>

#include <gtest/gtest.h>

namespace vistrel {
namespace {

const QString mixedBreaks = QStringLiteral("a\r\nb\rc\nd\u2028e\u00A0f\r\n");

TEST(ExactPlainText, MapsOffsetsAroundCarriageReturnLineFeedPairs) {
    ExactPlainText text;
    text.setText(QStringLiteral("ab\r\ncd\r\n\r\ne"));
    EXPECT_EQ(text.documentLength(), 8);
    const struct {
        qsizetype position;
        qsizetype offset;
    } cases[] = {{0, 0}, {2, 2}, {3, 4}, {5, 6}, {6, 8}, {7, 10}, {8, 11}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.position);
        EXPECT_EQ(text.offset(c.position), c.offset);
        EXPECT_EQ(text.position(c.offset), c.position);
    }
    // Inside a pair, the pair's own position.
    EXPECT_EQ(text.position(3), 2);
}

TEST(ExactPlainText, ChangesKeepTheBreaksTheyDidNotTouch) {
    const QChar block = QChar::ParagraphSeparator;
    const struct {
        const char* name;
        qsizetype position;
        qsizetype removed;
        QString added;
        QString expected;
    } cases[] = {
        {"typing at the end", 12, 0, QStringLiteral("!"), mixedBreaks + u'!'},
        {"a change reported over the whole text", 0, 12,
         QStringLiteral("aX%1b%1c%1d\u2028e\u00A0f%1").arg(block),
         QStringLiteral("aX\r\nb\rc\nd\u2028e\u00A0f\r\n")},
        {"a break typed", 1, 0, QString(block), QStringLiteral("a\n\r\nb\rc\nd\u2028e\u00A0f\r\n")},
        {"a break deleted", 1, 1, QString(), QStringLiteral("ab\rc\nd\u2028e\u00A0f\r\n")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ExactPlainText text;
        text.setText(mixedBreaks);
        ASSERT_EQ(text.documentLength(), 12);
        text.replace(c.position, c.removed, c.added);
        EXPECT_EQ(text.text(), c.expected);
    }
}

TEST(SourceTextView, HoldsTheExactTextThroughEdits) {
    SourceTextView view;
    view.setExactText(mixedBreaks);
    EXPECT_EQ(view.exactText(), mixedBreaks);
    EXPECT_FALSE(view.document()->isUndoAvailable());
    EXPECT_EQ(view.textCursor().position(), 0);

    QTextCursor cursor = view.textCursor();
    cursor.setPosition(5); // after "c"
    cursor.insertText(QStringLiteral("Z"));
    EXPECT_EQ(view.exactText(), QStringLiteral("a\r\nb\rcZ\nd\u2028e\u00A0f\r\n"));
    view.undo();
    EXPECT_EQ(view.exactText(), mixedBreaks);

    view.selectRange({0, 5}); // "a\r\nb\r"
    const std::vector<TextRange> ranges = view.selectedRanges();
    ASSERT_EQ(ranges.size(), 1u);
    EXPECT_EQ(ranges.front(), (TextRange{0, 5}));
}

TEST(PlainTextCopy, WritesRangesJoinedAndRefusesBadOnes) {
    const QString text = QStringLiteral("ab\r\ncd");
    const struct {
        const char* name;
        std::vector<TextRange> ranges;
        bool written;
        QByteArray expected;
    } cases[] = {
        {"two ranges", {{0, 2}, {4, 2}}, true, "ab\ncd"},
        {"a pair kept", {{1, 4}}, true, "b\r\nc"},
        {"empty only", {{3, 0}}, false, "before"},
        {"outside the text", {{0, 2}, {5, 3}}, false, "before"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        InMemoryPasteboard pasteboard;
        pasteboard.writeItem(PasteboardItem::withString(QStringLiteral("before")));
        EXPECT_EQ(writeSelectedPlainText(text, c.ranges, pasteboard), c.written);
        EXPECT_EQ(pasteboard.data(PasteboardType::string), c.expected);
        EXPECT_EQ(pasteboard.items().size(), 1);
    }
}

TEST(PlainTextCopy, FlatteningTurnsEachBreakIntoOneSpace) {
    EXPECT_EQ(flattenedLines(QStringLiteral("A\r\nB\nC")), QStringLiteral("A B C"));
    EXPECT_EQ(flattenedLines(QStringLiteral("A\n\nB\u2028C\u2029D\u0085E\vF\fG\rH ")),
              QStringLiteral("A  B C D E F G H "));
}

} // namespace
} // namespace vistrel
