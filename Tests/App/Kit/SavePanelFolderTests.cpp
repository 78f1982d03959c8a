#include "App/Kit/Panels/SavePanelFolder.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vistrel {
namespace {

// A home of the test's own, without a pictures folder until one is made; the process's
// working folder is elsewhere.
class SavePanelFolderTests : public ::testing::Test {
protected:
    QTemporaryDir home;
    QTemporaryDir workingFolder;
    QByteArray savedHome = qgetenv("HOME");
    QByteArray savedConfig = qgetenv("XDG_CONFIG_HOME");
    QString savedWorking = QDir::currentPath();

    void SetUp() override {
        qputenv("HOME", home.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", home.filePath("config").toUtf8());
        QDir::setCurrent(workingFolder.path());
    }
    void TearDown() override {
        QDir::setCurrent(savedWorking);
        qputenv("HOME", savedHome);
        qputenv("XDG_CONFIG_HOME", savedConfig);
    }
};

TEST_F(SavePanelFolderTests, OpensInTheChosenFolderElseThePicturesElseHome) {
    EXPECT_EQ(SavePanelFolder::orDefault(QStringLiteral("/srv/shots")),
              QStringLiteral("/srv/shots"));
    EXPECT_EQ(SavePanelFolder::orDefault({}), home.path());
    ASSERT_TRUE(QDir(home.path()).mkdir(QStringLiteral("Pictures")));
    EXPECT_EQ(SavePanelFolder::orDefault({}), home.filePath(QStringLiteral("Pictures")));
}

} // namespace
} // namespace vistrel
