#include "VistrelKit/Localisation/Localizer.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vistrel {
namespace {

// A bundle with small English and Korean tables; each test writes the tables it needs.
class LocalizerFixture : public testing::Test {
protected:
    QString bundlePath() const { return m_root.filePath("Texts.bundle"); }

    void writeTable(const QString& language, const QByteArray& json) const {
        const QString folder = QDir(bundlePath()).filePath(language + ".lproj");
        ASSERT_TRUE(QDir().mkpath(folder));
        QFile file(QDir(folder).filePath("Localizable.json"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(json);
    }

    void writeStandardTables() const {
        writeTable("en", R"({
            "cancel": "Cancel",
            "apply": "Apply 100%",
            "captureReady": "Ready, %@ × %@ pixels",
            "selectedObjects": "%@ selected of %@",
            "recentsNote": "%@ items, 100%% shown"
        })");
        writeTable("ko", R"({
            "cancel": "취소",
            "captureReady": "준비됨, 높이 %2$@ 너비 %1$@"
        })");
    }

    Localizer localizer(const QStringList& preferences) const {
        return Localizer(*ResourceBundle::open(bundlePath()), preferences);
    }

private:
    QTemporaryDir m_root;
};

TEST_F(LocalizerFixture, ActiveLanguageFollowsPreferencesAmongTheBundlesLocalizations) {
    writeStandardTables();
    const struct {
        QStringList preferences;
        const char* expected;
    } cases[] = {
        {{"ko_KR.UTF-8"}, "ko"},
        {{"fr_FR", "ko"}, "ko"},
        {{"en_GB"}, "en"},
        {{"fr_FR"}, "en"},
        {{}, "en"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.preferences.join(u',').toStdString());
        EXPECT_EQ(localizer(c.preferences).language(), c.expected);
    }
}

TEST_F(LocalizerFixture, TextsComeFromTheActiveTableOrShowTheKeyName) {
    writeStandardTables();
    const Localizer english = localizer({"en"});
    const Localizer korean = localizer({"ko"});

    EXPECT_EQ(english.text(L10nKey::cancel), "Cancel");
    EXPECT_EQ(korean.text(L10nKey::cancel), "취소");
    EXPECT_EQ(korean.text(L10nKey::apply), "apply");
    EXPECT_EQ(english.text(L10nKey::captureRegion), "captureRegion");
}

TEST_F(LocalizerFixture, RenderFormatsOnlyTextsThatTakeValues) {
    writeStandardTables();
    const Localizer english = localizer({"en"});
    const Localizer korean = localizer({"ko"});

    EXPECT_EQ(english.render(L10nKey::apply, {}), "Apply 100%");
    EXPECT_EQ(english.render(L10nKey::recentsNote, {"7"}), "7 items, 100% shown");
    EXPECT_EQ(english.render(L10nKey::captureReady, {"1280", "720"}), "Ready, 1280 × 720 pixels");
    EXPECT_EQ(korean.render(L10nKey::captureReady, {"1280", "720"}), "준비됨, 높이 720 너비 1280");
    EXPECT_EQ(english.render(L10nKey::captureReady, {"%@", "100%"}), "Ready, %@ × 100% pixels");
}

TEST_F(LocalizerFixture, RenderShowsTheKeyNameForAWrongNumberOfValuesOrAMissingText) {
    writeStandardTables();
    const Localizer english = localizer({"en"});
    const struct {
        L10nKey key;
        QStringList values;
        const char* expected;
    } cases[] = {
        {L10nKey::captureReady, {"1280"}, "captureReady"},
        {L10nKey::captureReady, {"1", "2", "3"}, "captureReady"},
        {L10nKey::captureReady, {}, "captureReady"},
        {L10nKey::cancel, {"unexpected"}, "cancel"},
        {L10nKey::selectedAnnotation,
         {"1", "2", "Arrow", "3", "4", "5", "6", ""},
         "selectedAnnotation"},
        {L10nKey::captureRegion, {}, "captureRegion"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(english.render(c.key, c.values), c.expected);
    }
}

TEST_F(LocalizerFixture, TableTextWithMorePlaceholdersThanValuesKeepsTheExtraOne) {
    writeStandardTables();

    EXPECT_EQ(localizer({"en"}).render(L10nKey::selectedObjects, {"3"}), "3 selected of %@");
}

TEST_F(LocalizerFixture, TextInALanguageIgnoresTheActiveLanguage) {
    writeStandardTables();
    const Localizer english = localizer({"en"});
    const Localizer korean = localizer({"ko"});

    EXPECT_EQ(english.text(L10nKey::cancel, "ko"), "취소");
    EXPECT_EQ(english.text(L10nKey::cancel, "ko_KR.UTF-8"), "취소");
    EXPECT_EQ(korean.text(L10nKey::cancel, "en"), "Cancel");
    EXPECT_EQ(korean.text(L10nKey::cancel, "fr"), "Cancel");
    EXPECT_EQ(korean.text(L10nKey::captureReady, "ko"), "준비됨, 높이 %2$@ 너비 %1$@");
    EXPECT_EQ(korean.text(L10nKey::apply, "ko"), "apply");
}

TEST_F(LocalizerFixture, MissingOrUnreadableTableShowsKeyNames) {
    writeTable("en", R"({"cancel": "Cancel"})");
    writeTable("ko", R"({"cancel": 7})");
    const Localizer korean = localizer({"ko"});

    EXPECT_EQ(korean.language(), "ko");
    EXPECT_EQ(korean.text(L10nKey::cancel), "cancel");
    EXPECT_EQ(korean.text(L10nKey::cancel, "ko"), "cancel");
    EXPECT_EQ(korean.text(L10nKey::cancel, "en"), "Cancel");

    QDir(bundlePath()).removeRecursively();
    writeTable("en", "not json");
    EXPECT_EQ(localizer({"en"}).text(L10nKey::cancel), "cancel");
    EXPECT_EQ(localizer({"en"}).text(L10nKey::cancel, "ko"), "cancel");
}

TEST(Localizer, CoreBundleIsLookedForBesideTheExecutable) {
    EXPECT_EQ(Localizer::coreBundleCandidates("/opt/vistrel/bin"),
              QStringList({"/opt/vistrel/bin/Resources", "/opt/vistrel/share/vistrel",
                           "/opt/vistrel/bin"}));
}

TEST(LocalizerDeathTest, MissingCoreBundleStopsTheProcess) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const QTemporaryDir empty;

    EXPECT_DEATH(Localizer::openCoreBundle({empty.path()}, {}),
                 "unable to find bundle named VistrelKit_VistrelKit");
}

} // namespace
} // namespace vistrel
