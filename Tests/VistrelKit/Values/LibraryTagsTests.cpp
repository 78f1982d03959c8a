#include "VistrelKit/Values/LibraryTags.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vistrel {
namespace {

TEST(LibraryTagsTests, ValidTitleTrimsAndRefuses) {
    const QString hangul = QStringLiteral("가"); // three bytes in UTF-8
    const struct {
        const char* name;
        QString title;
        std::optional<QString> expected;
    } cases[] = {
        {"plain", QStringLiteral("Screenshot"), QStringLiteral("Screenshot")},
        {"surrounded by blanks", QStringLiteral(" \t Shot 1\r\n"), QStringLiteral("Shot 1")},
        {"no-break spaces around", QStringLiteral("\u00A0Shot\u2028"), QStringLiteral("Shot")},
        {"empty", QString(), std::nullopt},
        {"blanks only", QStringLiteral(" \n\t "), std::nullopt},
        {"4,095 bytes", hangul.repeated(1'365), hangul.repeated(1'365)},
        {"4,096 bytes", QString(4'096, QLatin1Char('a')), QString(4'096, QLatin1Char('a'))},
        {"4,097 bytes", hangul.repeated(1'365) + QStringLiteral("ab"), std::nullopt},
        {"inner tab", QStringLiteral("Shot\t1"), std::nullopt},
        {"bell", QStringLiteral("Shot\u0007"), std::nullopt},
        {"zero-width space", QStringLiteral("Sh\u200Bot"), std::nullopt},
        {"format character outside the basic plane", QStringLiteral("Shot\U000E0001"),
         std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto title = LibraryTags::validTitle(c.title);
        EXPECT_EQ(title.toOptional(), c.expected);
        if (!c.expected) {
            EXPECT_EQ(title.error(), DocumentFailure::invalid);
        }
    }
}

TEST(LibraryTagsTests, TagsAreNormalisedOrRefusedWhole) {
    const QString decomposed = QStringLiteral("Cafe\u0301");
    EXPECT_EQ(LibraryTags::make({" Work", "work ", decomposed})->tags,
              (QStringList{"Work", QStringLiteral("Café")}));
    EXPECT_EQ(LibraryTags::make({})->tags, QStringList());
    EXPECT_EQ(LibraryTags::make({QString(128, 'a')})->tags, QStringList{QString(128, 'a')});
    const QStringList refused[] = {
        {"a,b"}, {QString(129, 'a')}, {" "}, {"tab\there"}, QStringList(33, "same")};
    for (const QStringList& tags : refused)
        EXPECT_EQ(LibraryTags::make(tags).error(), DocumentFailure::invalid)
            << tags.join('|').toStdString();
}

class LibraryTagsFileTests : public ::testing::Test {
protected:
    QString path() const { return m_folder.path() + "/tags.json"; }
    void write(const QByteArray& bytes) {
        QFile file(path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }
    QByteArray bytes() const {
        QFile file(path());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir m_folder;
};

TEST_F(LibraryTagsFileTests, WritesSortedKeysAndReadsThemBack) {
    EXPECT_EQ(LibraryTags::read(FolderHandle::open(m_folder.path()).value())->tags, QStringList());
    const LibraryTags tags = LibraryTags::make({"b", "a"}).value();
    ASSERT_TRUE(tags.write(FolderHandle::open(m_folder.path()).value()).hasValue());
    EXPECT_EQ(bytes(), R"({"schemaVersion":1,"tags":["b","a"]})");
    EXPECT_EQ(LibraryTags::read(FolderHandle::open(m_folder.path()).value()).value(), tags);
}

TEST_F(LibraryTagsFileTests, RefusedFilesStayInPlace) {
    const struct {
        const char* name;
        QByteArray bytes;
        LibraryTagsError error;
    } cases[] = {
        {"newer", R"({"schemaVersion":2,"tags":[]})", DocumentFailure::unsupportedVersion},
        {"older", R"({"schemaVersion":0,"tags":[]})", DocumentFailure::invalid},
        {"not normalised", R"({"schemaVersion":1,"tags":["a","A"]})", DocumentFailure::invalid},
        {"16,385 bytes", QByteArray(16'385, ' '), DocumentFailure::invalid},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        write(c.bytes);
        EXPECT_EQ(LibraryTags::read(FolderHandle::open(m_folder.path()).value()).error(), c.error);
        EXPECT_EQ(
            LibraryTags::make({"x"})->write(FolderHandle::open(m_folder.path()).value()).error(),
            c.error);
        EXPECT_EQ(bytes(), c.bytes);
    }
    QByteArray padded = R"({"schemaVersion":1,"tags":["x"]})";
    padded.append(QByteArray(16'384 - padded.size(), ' '));
    write(padded);
    EXPECT_EQ(LibraryTags::read(FolderHandle::open(m_folder.path()).value())->tags,
              QStringList{"x"});
}

TEST_F(LibraryTagsFileTests, LinksAreRefusedAndDanglingLinksAreNoFile) {
    const QString target = m_folder.path() + "/target.json";
    ASSERT_TRUE(QFile::link(target, path()));
    EXPECT_EQ(LibraryTags::read(FolderHandle::open(m_folder.path()).value())->tags, QStringList());
    QFile file(target);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(R"({"schemaVersion":1,"tags":["x"]})");
    file.close();
    EXPECT_EQ(LibraryTags::read(FolderHandle::open(m_folder.path()).value()).error(),
              LibraryTagsError(DocumentFailure::invalid));
}

} // namespace
} // namespace vistrel
