#include "App/Shot/ShotTestSupport.h"

#include "VistrelKit/Localisation/L10n.h"

#include <QFileInfo>

#include <gtest/gtest.h>

namespace vistrel {
namespace {

using testing::ShotFixture;

TEST(ShotProject, SaveAsProjectProposesTheTitleAndWritesThePackage) {
    ShotFixture fixture;
    ShotController* shot =
        fixture.presentCapture(fixture.session(200, 120, "Board notes"), Rect{100, 100, 200, 120});
    ASSERT_NE(shot, nullptr);

    // Cancelled: nothing is written.
    shot->saveProject();
    ASSERT_EQ(fixture.saveRequests.size(), 1u);
    EXPECT_EQ(fixture.saveRequests[0].name, "Board notes.vistrel");

    const QString package = fixture.folder.filePath("Board notes.vistrel");
    fixture.nextProjectDestination = ProjectDestination{QUrl::fromLocalFile(package), false};
    shot->saveProject();
    runUntil([&] { return fixture.workspace->projectFiles().requestsInFlight() == 0; });
    EXPECT_TRUE(QFileInfo::exists(package + "/manifest.json"));
    EXPECT_TRUE(fixture.errors.empty());

    // Refused once quitting began: the workspace hears why.
    fixture.workspace->projectFiles().retire();
    fixture.nextProjectDestination = ProjectDestination{QUrl::fromLocalFile(package), false};
    shot->saveProject();
    ASSERT_EQ(fixture.errors.size(), 1u);
    EXPECT_EQ(fixture.errors[0].message, L10n::projectInvalid());
}

} // namespace
} // namespace vistrel
