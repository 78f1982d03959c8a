#include "VistrelKit/ImageOutput/OutputFileName.h"

#include <gtest/gtest.h>

namespace vistrel {
namespace {

TEST(OutputFileName, SlashesAndNulBecomeHyphensAndAnEmptyTitleIsCapture) {
    const struct {
        QString title;
        QString expected;
    } cases[] = {
        {QStringLiteral("a/b"), QStringLiteral("a-b.png")},
        {QStringLiteral("a/b/c"), QStringLiteral("a-b-c.png")},
        {QString(), QStringLiteral("Capture.png")},
        {QStringLiteral("time 10:30"), QStringLiteral("time 10:30.png")},
        {QStringLiteral("x") + QChar(u'\0') + QStringLiteral("y"), QStringLiteral("x-y.png")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected.toStdString());
        EXPECT_EQ(outputFileName(c.title, QStringLiteral("png")), c.expected);
    }
}

TEST(OutputFileName, ALongTitleIsCutOnACharacterBoundaryToFitTheNameLimit) {
    // 200 Korean syllables are 600 UTF-8 bytes; an emoji needs a surrogate pair.
    const QString korean = QString(200, QChar(0xD55C));
    const QString emoji = QString(100, u'a') + QString::fromUtf8("\xF0\x9F\x98\x80").repeated(60);
    for (const QString& title : {korean, emoji, QString(4096, u'b')}) {
        const QString name = outputFileName(title, QStringLiteral("png"));
        const QByteArray bytes = name.toUtf8();
        EXPECT_LE(bytes.size(), 255);
        EXPECT_GT(bytes.size(), 250);
        EXPECT_TRUE(name.endsWith(QStringLiteral(".png")));
        EXPECT_EQ(QString::fromUtf8(bytes), name) << "cut inside a character";
        EXPECT_FALSE(name.at(name.size() - 5).isHighSurrogate());
    }
}

} // namespace
} // namespace vistrel
