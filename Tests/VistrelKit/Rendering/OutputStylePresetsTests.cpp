#include "VistrelKit/Rendering/OutputStylePresets.h"

#include "VistrelKit/Foundation/PngEncoder.h"
#include "VistrelKit/Runtime/EventLoop.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vistrel {
namespace {

using Failure = OutputStylePresets::Failure;

class OutputStylePresetsTests : public ::testing::Test {
protected:
    QTemporaryDir temporary;
    QString root = temporary.path() + QStringLiteral("/Styles");
    std::unique_ptr<OutputStylePresets> presets = OutputStylePresets::open(root).value();

    QString indexPath() const { return root + QStringLiteral("/styles.json"); }
    void writeIndex(const QByteArray& text) const {
        QFile file(indexPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    Result<QUuid, Failure> save(const QString& title, const OutputStyle& style = {},
                                const DocumentAssets& assets = {},
                                std::optional<QUuid> replacing = std::nullopt) {
        return runUntilComplete(presets->save(title, style, assets, replacing));
    }
    std::vector<OutputStylePresetSummary> listed() {
        return runUntilComplete(presets->list()).value();
    }
    Failure listFailure() { return runUntilComplete(presets->list()).error(); }
    QStringList pictureFiles() const {
        return QDir(root + QStringLiteral("/assets")).entryList({QStringLiteral("*.png")});
    }
};

// A framed style with a picture background, and the assets that hold the picture.
std::pair<OutputStyle, DocumentAssets> pictureStyle(QColor colour) {
    QImage picture(8, 8, QImage::Format_ARGB32);
    picture.fill(colour);
    const DocumentAsset asset =
        DocumentAsset::make(*PngEncoder::encode(picture), QUuid::createUuid()).value();
    OutputFrame frame;
    frame.background = OutputFrame::Background::image;
    frame.image = asset.reference();
    return {OutputStyle{{}, frame}, DocumentAssets::make({asset}).value()};
}

TEST_F(OutputStylePresetsTests, AFirstSaveWritesTheIndex) {
    EXPECT_TRUE(listed().empty());
    const auto id = save(QStringLiteral("  Framed\n"));
    ASSERT_TRUE(id);
    const auto all = listed();
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].id, *id);
    EXPECT_EQ(all[0].title, QStringLiteral("Framed"));
    QFile file(indexPath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().startsWith("{\"schemaVersion\":1,\"presets\":[{\"id\":\""));
}

TEST_F(OutputStylePresetsTests, TitlesAreTrimmedAndBounded) {
    const struct {
        QString title;
        bool accepted;
    } cases[] = {{QString(120, QChar(0xD55C)), true},
                 {QString(121, QLatin1Char('a')), false},
                 {QStringLiteral("   "), false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title.size());
        EXPECT_EQ(bool(save(c.title)), c.accepted);
    }
}

TEST_F(OutputStylePresetsTests, AtMost32StylesAndOnlyKnownIdsAreReplaced) {
    const QUuid first = save(QStringLiteral("First")).value();
    for (int i = 1; i < 32; ++i)
        ASSERT_TRUE(save(QStringLiteral("Style")));
    EXPECT_EQ(save(QStringLiteral("One too many")).error(), Failure(DocumentFailure::invalid));
    EXPECT_EQ(save(QStringLiteral("Renamed"), {}, {}, first).value(), first);
    EXPECT_EQ(listed().front().title, QStringLiteral("Renamed"));
    EXPECT_EQ(save(QStringLiteral("Nobody"), {}, {}, QUuid::createUuid()).error(),
              Failure(DocumentFailure::invalid));
}

TEST_F(OutputStylePresetsTests, UnknownIdsAreRefusedOnLoadAndIgnoredOnRemove) {
    ASSERT_TRUE(save(QStringLiteral("Kept")));
    EXPECT_EQ(runUntilComplete(presets->load(QUuid::createUuid())).error(),
              Failure(DocumentFailure::invalid));
    EXPECT_TRUE(runUntilComplete(presets->remove(QUuid::createUuid())));
    EXPECT_EQ(listed().size(), 1u);
}

TEST_F(OutputStylePresetsTests, ABackgroundPictureIsStoredOnceAndPrunedWithItsLastStyle) {
    const auto [style, assets] = pictureStyle(Qt::red);
    const QUuid one = save(QStringLiteral("One"), style, assets).value();
    const QUuid two = save(QStringLiteral("Two"), style, assets).value();
    EXPECT_EQ(pictureFiles().size(), 1);
    const auto loaded = runUntilComplete(presets->load(two));
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->assets, assets);

    ASSERT_TRUE(runUntilComplete(presets->remove(one)));
    EXPECT_EQ(pictureFiles().size(), 1);
    ASSERT_TRUE(runUntilComplete(presets->remove(two)));
    EXPECT_TRUE(pictureFiles().isEmpty());
}

TEST_F(OutputStylePresetsTests, ReplacingTheBackgroundPrunesTheOldPicture) {
    const auto [red, redAssets] = pictureStyle(Qt::red);
    const auto [blue, blueAssets] = pictureStyle(Qt::blue);
    const QUuid id = save(QStringLiteral("Style"), red, redAssets).value();
    ASSERT_TRUE(save(QStringLiteral("Style"), blue, blueAssets, id));
    EXPECT_EQ(pictureFiles(), QStringList{blue.frame->image->digest() + QStringLiteral(".png")});
}

TEST_F(OutputStylePresetsTests, BrokenIndexesBlockTheStore) {
    const QByteArray entry = "{\"id\":\"0F8A7A4E-8A5B-4B3A-9E1B-1C2D3E4F5A6B\",\"title\":\"A\","
                             "\"style\":{\"transform\":{\"rotation\":0,\"flipHorizontal\":false,"
                             "\"flipVertical\":false}}}";
    const struct {
        const char* name;
        QByteArray text;
        Failure expected;
    } cases[] = {
        {"newer version", "{\"schemaVersion\":2,\"presets\":[]}",
         DocumentFailure::unsupportedVersion},
        {"one id twice", "{\"schemaVersion\":1,\"presets\":[" + entry + "," + entry + "]}",
         DocumentFailure::invalid},
        {"empty title",
         "{\"schemaVersion\":1,\"presets\":[" +
             QByteArray(entry).replace("\"title\":\"A\"", "\"title\":\" \"") + "]}",
         DocumentFailure::invalid},
        {"too large", QByteArray(OutputStylePresets::maximumIndexBytes + 1, ' '),
         DocumentFailure::invalid},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeIndex(c.text);
        EXPECT_EQ(listFailure(), c.expected);
        EXPECT_FALSE(save(QStringLiteral("Blocked")));
    }
}

TEST_F(OutputStylePresetsTests, AFramePaddingOffWholePixelsIsRefused) {
    OutputFrame frame;
    frame.padding = 12.5;
    EXPECT_EQ(save(QStringLiteral("Loose"), OutputStyle{{}, frame}).error(),
              Failure(DocumentFailure::invalid));
}

TEST_F(OutputStylePresetsTests, LinksAndFoldersAreRefused) {
    const QString elsewhere = temporary.path() + QStringLiteral("/elsewhere.json");
    QFile target(elsewhere);
    ASSERT_TRUE(target.open(QIODevice::WriteOnly));
    target.write("{\"schemaVersion\":1,\"presets\":[]}");
    target.close();
    ASSERT_TRUE(QFile::link(elsewhere, indexPath()));
    EXPECT_EQ(listFailure(), Failure(DocumentFailure::invalid));
    QFile::remove(indexPath());
    ASSERT_TRUE(QDir().mkpath(indexPath()));
    EXPECT_EQ(listFailure(), Failure(DocumentFailure::invalid));

    const QString file = temporary.path() + QStringLiteral("/plain");
    QFile plain(file);
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    EXPECT_EQ(OutputStylePresets::open(file).error(), Failure(DocumentFailure::invalid));
}

} // namespace
} // namespace vistrel
