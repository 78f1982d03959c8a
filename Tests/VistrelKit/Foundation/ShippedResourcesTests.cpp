#include "VistrelKit/Foundation/ShippedResources.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace vistrel;

TEST(ShippedResources, TheBuildTreeComesFirstThenTheInstalledPlaces) {
    EXPECT_EQ(ShippedResources::folders("/usr/bin"),
              (QStringList{"/usr/bin/Resources", "/usr/share/vistrel", "/usr/bin"}));
}

// The test programs run from the build tree, where the data lies in "Resources" beside them.
TEST(ShippedResources, TheRestoreGuideAndTheSoundsAreFound) {
    for (const QString name : {"Restore-System-Capture.txt", "feedback-click.wav"}) {
        SCOPED_TRACE(name.toStdString());
        const auto found = ShippedResources::file(name);
        ASSERT_TRUE(found);
        EXPECT_TRUE(found->startsWith(ShippedResources::folders().front()));
    }
    EXPECT_FALSE(ShippedResources::file("No-Such-Resource.txt"));
}

TEST(ShippedResources, AModuleBesideTheProgramWinsOverTheInstalledOne) {
    QTemporaryDir root;
    const QDir folder(root.path());
    folder.mkpath("bin");
    folder.mkpath("lib/vistrel");
    const QString bin = folder.filePath("bin");
    const QString beside = folder.filePath("bin/module.so");
    const QString installed = folder.filePath("lib/vistrel/module.so");

    // Neither: the first place, so that the failure names where it was looked for.
    EXPECT_EQ(ShippedResources::module("module.so", bin), beside);
    QFile(installed).open(QIODevice::WriteOnly);
    EXPECT_EQ(ShippedResources::module("module.so", bin), installed);
    QFile(beside).open(QIODevice::WriteOnly);
    EXPECT_EQ(ShippedResources::module("module.so", bin), beside);
}
