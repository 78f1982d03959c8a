#include "VistrelKit/Editing/AnnotationStylePresets.h"

#include "VistrelKit/Runtime/EventLoop.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vistrel {
namespace {

using Failure = AnnotationStylePresets::Failure;

AnnotationStyle arrowStyle() {
    Annotation arrow(AnnotationKind::arrow);
    arrow.points = {{0, 0}, {10, 10}};
    arrow.lineWidth = 4;
    arrow.fontSize = 20;
    return AnnotationStyle::of(arrow).value();
}

class AnnotationStylePresetsTests : public ::testing::Test {
protected:
    QTemporaryDir temporary;
    QString root = temporary.path() + QStringLiteral("/Markup");
    std::unique_ptr<AnnotationStylePresets> presets = AnnotationStylePresets::open(root).value();

    QString filePath() const { return root + QStringLiteral("/annotation-styles.json"); }
    QByteArray fileBytes() const {
        QFile file(filePath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    Result<QUuid, Failure> save(const QString& title,
                                std::optional<QUuid> replacing = std::nullopt) {
        return runUntilComplete(presets->save(title, arrowStyle(), replacing));
    }
};

TEST_F(AnnotationStylePresetsTests, TheFirstSaveCreatesTheFile) {
    EXPECT_TRUE(runUntilComplete(presets->list())->empty());
    EXPECT_FALSE(QFile::exists(filePath()));
    const QUuid id = save(QStringLiteral("  Red arrow\n")).value();
    const auto listed = runUntilComplete(presets->list()).value();
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0], (AnnotationStylePreset{id, QStringLiteral("Red arrow"), arrowStyle()}));
    EXPECT_TRUE(fileBytes().startsWith("{\"version\":1,\"presets\":["));
}

TEST_F(AnnotationStylePresetsTests, The65thPresetIsRefusedAndTheFileLeftAlone) {
    const QUuid first = save(QStringLiteral("First")).value();
    for (int i = 1; i < AnnotationStylePresets::maximumPresets; ++i)
        ASSERT_TRUE(save(QStringLiteral("Style %1").arg(i)));
    const QByteArray before = fileBytes();
    EXPECT_EQ(save(QStringLiteral("One too many")).error(), Failure(DocumentFailure::invalid));
    EXPECT_EQ(fileBytes(), before);
    EXPECT_EQ(save(QStringLiteral("Renamed"), first).value(), first);
    EXPECT_EQ(runUntilComplete(presets->list())->front().title, QStringLiteral("Renamed"));
    EXPECT_EQ(save(QStringLiteral("Nobody"), QUuid::createUuid()).error(),
              Failure(DocumentFailure::invalid));
}

TEST_F(AnnotationStylePresetsTests, TitlesAreTrimmedAndBounded) {
    EXPECT_TRUE(save(QString(120, QLatin1Char('a'))));
    EXPECT_FALSE(save(QString(121, QLatin1Char('a'))));
    EXPECT_FALSE(save(QStringLiteral("   ")));
}

TEST_F(AnnotationStylePresetsTests, RemovingAnUnknownIdChangesNothing) {
    ASSERT_TRUE(save(QStringLiteral("Kept")));
    const QByteArray before = fileBytes();
    EXPECT_TRUE(runUntilComplete(presets->remove(QUuid::createUuid())));
    EXPECT_EQ(fileBytes(), before);
}

TEST_F(AnnotationStylePresetsTests, ForeignOrBrokenFilesBlockTheStore) {
    const auto writeFile = [&](const QByteArray& bytes) {
        QFile file(filePath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    };
    writeFile("{\"version\":2,\"presets\":[]}");
    EXPECT_EQ(runUntilComplete(presets->list()).error(),
              Failure(DocumentFailure::unsupportedVersion));
    EXPECT_FALSE(save(QStringLiteral("Blocked")));
    writeFile(QByteArray(AnnotationStylePresets::maximumFileBytes + 1, ' '));
    EXPECT_EQ(runUntilComplete(presets->list()).error(), Failure(DocumentFailure::invalid));
    QFile::remove(filePath());
    ASSERT_TRUE(QDir().mkpath(filePath()));
    EXPECT_EQ(runUntilComplete(presets->list()).error(), Failure(DocumentFailure::invalid));
}

} // namespace
} // namespace vistrel
