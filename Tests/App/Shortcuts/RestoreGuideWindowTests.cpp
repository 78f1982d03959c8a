#include "App/Shortcuts/RestoreGuideWindow.h"

#include "VistrelKit/Foundation/ShippedResources.h"
#include "VistrelKit/Localisation/L10n.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace vistrel;

// Where nothing opens a text file, the shipped guide still reaches the user.
TEST(RestoreGuideWindow, ShowsTheShippedGuide) {
    const auto guide = ShippedResources::file("Restore-System-Capture.txt");
    ASSERT_TRUE(guide);
    RestoreGuideWindow window;
    ASSERT_TRUE(window.present(*guide));
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.windowTitle(), L10n::shortcutRecoveryTitle());
    EXPECT_TRUE(window.text().contains("gsettings reset-recursively"));
}

TEST(RestoreGuideWindow, RefusesWhatIsNotTheGuide) {
    QTemporaryDir folder;
    const QString large = folder.filePath("large.txt");
    QFile file(large);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(1024 * 1024, 'x'));
    file.close();
    RestoreGuideWindow window;
    EXPECT_FALSE(window.present(large));
    EXPECT_FALSE(window.present(folder.filePath("missing.txt")));
    EXPECT_FALSE(window.isVisible());
}
