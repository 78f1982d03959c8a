#include "App/Shell/GuidesBridge.h"

#include "App/Shell/GuideSessionBridge.h"

#include "VistrelKit/Document/DocumentFixtures.h"
#include "VistrelKit/Guides/GuideDrafts.h"
#include "VistrelKit/Runtime/EventLoop.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vistrel {
namespace {

RenderSnapshot shotOf(const QString& title) {
    return RenderSnapshot(ImageAsset::fromArchivedPngData(testing::encodedPng(24, 16), 32).value(),
                          ShotDocument::make(QUuid::createUuid(), title, {24, 16}),
                          DocumentAssets());
}

TEST(GuidesBridgeTests, DraftsAreWrittenAndReadBackAsGuides) {
    QTemporaryDir folder;
    GuidesBridge guides(folder.filePath("Guides"));
    std::unique_ptr<GuideSession> guide = guides.makeGuide("Guide");
    guide->append(shotOf("First"));
    guide->append(shotOf("Second"));
    ASSERT_TRUE(guides.submitDraft(*guide));
    EXPECT_TRUE(runUntilComplete(guides.prepareToTerminate()).isEmpty());

    const QString draft = folder.filePath("Guides/" + GuideDrafts::fileName(guide->id()));
    const std::unique_ptr<GuideSession> read = runUntilComplete(guides.read(draft));
    EXPECT_EQ(read->id(), guide->id());
    const auto& session = dynamic_cast<const GuideSessionBridge&>(*read).session();
    ASSERT_EQ(session.document().steps.size(), 2u);
    EXPECT_EQ(session.document().steps[1].title, "Second");

    const std::unique_ptr<GuideSession> renewed = read->renewed();
    EXPECT_NE(renewed->id(), guide->id());
    EXPECT_EQ(dynamic_cast<const GuideSessionBridge&>(*renewed).session().document().steps.size(),
              2u);
}

TEST(GuidesBridgeTests, RefusalsBecomeTheShellsErrorKinds) {
    QTemporaryDir folder;
    GuidesBridge guides(folder.filePath("Guides"));
    std::unique_ptr<GuideSession> guide = guides.makeGuide("Guide");
    try {
        guide->append(shotOf("Line\nbreak"));
        ADD_FAILURE() << "a step title with a line feed was taken";
    } catch (const GuideError& error) {
        EXPECT_EQ(error.kind(), GuideError::Kind::invalid);
    }
    QDir().mkpath(folder.filePath("Future.captureguide"));
    QFile manifest(folder.filePath("Future.captureguide/manifest.json"));
    ASSERT_TRUE(manifest.open(QIODevice::WriteOnly));
    manifest.write(R"({"version":2})");
    manifest.close();
    const struct {
        QString path;
        GuideError::Kind kind;
    } cases[] = {
        {folder.filePath("Future.captureguide"), GuideError::Kind::unsupportedVersion},
        {folder.filePath("Missing.captureguide"), GuideError::Kind::other},
        {folder.filePath("Guide.txt"), GuideError::Kind::invalid},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.path.toStdString());
        try {
            (void)runUntilComplete(guides.read(testCase.path));
            ADD_FAILURE() << "read";
        } catch (const GuideError& error) {
            EXPECT_EQ(error.kind(), testCase.kind);
            EXPECT_FALSE(error.description().isEmpty());
        }
    }
}

} // namespace
} // namespace vistrel
