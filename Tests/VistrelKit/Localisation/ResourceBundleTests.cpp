#include "VistrelKit/Localisation/ResourceBundle.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vistrel {
namespace {

class ResourceBundleFixture : public testing::Test {
protected:
    QString path(const QString& relative) const { return m_root.filePath(relative); }
    void makeFolder(const QString& relative) const { ASSERT_TRUE(QDir().mkpath(path(relative))); }
    void makeFile(const QString& relative) const {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path(relative)).path()));
        QFile file(path(relative));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }

private:
    QTemporaryDir m_root;
};

TEST_F(ResourceBundleFixture, FirstCandidateHoldingTheBundleWins) {
    makeFolder("empty");
    makeFolder("second/Data.bundle");
    makeFolder("third/Data.bundle");
    makeFile("file/Data.bundle");

    const auto bundle =
        ResourceBundle::find("Data.bundle", {path("missing"), path("empty"), path("file"),
                                             path("second"), path("third")});

    ASSERT_TRUE(bundle);
    EXPECT_EQ(bundle->path(), path("second/Data.bundle"));
}

TEST_F(ResourceBundleFixture, NoCandidateHoldingTheBundleFindsNone) {
    makeFolder("empty");
    makeFile("file/Data.bundle");

    EXPECT_FALSE(ResourceBundle::find("Data.bundle", {path("empty"), path("file"), path("gone")}));
    EXPECT_FALSE(ResourceBundle::find("Data.bundle", {}));
}

TEST_F(ResourceBundleFixture, LocalizationsAreItsLprojFolders) {
    makeFolder("Data.bundle/ko.lproj");
    makeFolder("Data.bundle/en.lproj");
    makeFolder("Data.bundle/Images");
    makeFile("Data.bundle/fr.lproj");

    const auto bundle = ResourceBundle::open(path("Data.bundle"));

    ASSERT_TRUE(bundle);
    EXPECT_EQ(bundle->localizations(), QStringList({"en", "ko"}));
    EXPECT_EQ(bundle->localizationFolder(u"ko"), path("Data.bundle/ko.lproj"));
    EXPECT_EQ(bundle->localizationFolder(u"fr"), std::nullopt);
    EXPECT_EQ(bundle->localizationFolder(u"de"), std::nullopt);
}

} // namespace
} // namespace vistrel
