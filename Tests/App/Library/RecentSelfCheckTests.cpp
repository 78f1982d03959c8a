// The library window's built-in check on its fixture, and on a library that breaks it.

#include "App/Library/RecentLibraryFixture.h"

#include "VistrelKit/Recognition/TextRecognitionConfiguration.h"

#include <QGuiApplication>

#include <gtest/gtest.h>

namespace vistrel {
namespace {

using namespace vistrel::testing;

class RecentSelfCheckTests : public RecentLibraryFixture {
protected:
    // Two shots; the first carries the saved text and the tag.
    void storeFixture() {
        const ShotDocument tagged = storeShot(QStringLiteral("Tagged"));
        storeShot(QStringLiteral("Plain"));
        const RenderSnapshot snapshot = runUntilComplete(library->loadSnapshot(tagged.id)).value();
        const QString token = QStringLiteral("NATIVE_SAVED_TOKEN");
        ASSERT_TRUE(
            runUntilComplete(
                library->saveText(
                    {snapshot, TextRecognitionConfiguration(), token, token, {}, std::nullopt}))
                .hasValue());
        ASSERT_TRUE(
            runUntilComplete(library->setTags(tagged.id, {QStringLiteral("업무")})).hasValue());
    }
    std::map<QString, bool> verify() {
        // The check runs only where no window shows.
        controller.reset();
        return runUntilComplete(RecentController::verifyDetachedLibrary(workspace));
    }
};

TEST_F(RecentSelfCheckTests, EveryCheckPassesOnItsFixtureAndNoWindowIsMade) {
    storeFixture();
    const qsizetype windows = QGuiApplication::allWindows().size();
    const std::map<QString, bool> checks = verify();
    EXPECT_EQ(checks.size(), 10u);
    for (const auto& [name, passed] : checks)
        EXPECT_TRUE(passed) << name.toStdString();
    EXPECT_EQ(QGuiApplication::allWindows().size(), windows);
}

TEST_F(RecentSelfCheckTests, AThirdShotFailsTheChecksThatCountRows) {
    storeFixture();
    storeShot(QStringLiteral("Third"));
    const std::map<QString, bool> checks = verify();
    const QStringList failing = {QStringLiteral("library_detached_refresh_loads_metadata"),
                                 QStringLiteral("library_clear_filters_restores_metadata_rows"),
                                 QStringLiteral("library_multi_selection_actions_are_safe")};
    ASSERT_EQ(checks.size(), 10u);
    for (const auto& [name, passed] : checks)
        EXPECT_EQ(passed, !failing.contains(name)) << name.toStdString();
}

} // namespace
} // namespace vistrel
