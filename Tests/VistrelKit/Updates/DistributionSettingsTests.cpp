#include "VistrelKit/Updates/DistributionSettings.h"

#include <gtest/gtest.h>

using namespace vistrel;

namespace {

QVariantMap info(const QString& feedback, const QString& update = {}) {
    return {{QStringLiteral("CFBundleShortVersionString"), QStringLiteral("1.2 (beta)")},
            {QStringLiteral("CFBundleVersion"), QStringLiteral("{42}")},
            {QStringLiteral("OMBRIX_FEEDBACK_URL"), feedback},
            {QStringLiteral("OMBRIX_UPDATE_BASE_URL"), update}};
}

} // namespace

TEST(DistributionSettingsTests, EmptyInfoGivesEmptyVersionsAndNoAddresses) {
    const DistributionSettings settings(QVariantMap{}, QStringLiteral("Debian 12"));
    EXPECT_EQ(settings.version(), QString());
    EXPECT_EQ(settings.build(), QString());
    EXPECT_FALSE(settings.updateBaseURL());
    EXPECT_FALSE(settings.feedbackURL());
}

TEST(DistributionSettingsTests, ValuesOfAnotherTypeReadAsMissing) {
    const QVariantMap typed{{QStringLiteral("CFBundleShortVersionString"), 3},
                            {QStringLiteral("OMBRIX_UPDATE_BASE_URL"), QVariantList{}}};
    const DistributionSettings settings(typed, QString());
    EXPECT_EQ(settings.version(), QString());
    EXPECT_FALSE(settings.updateBaseURL());
}

TEST(DistributionSettingsTests, FeedbackTemplateGetsPercentEncodedVersions) {
    const DistributionSettings settings(
        info(QStringLiteral(" \n https://forms.example/f?v={version}&b={build}&os={macos}\n ")),
        QStringLiteral("Debian GNU/Linux 12 (bookworm) a-z.0_~"));
    ASSERT_TRUE(settings.feedbackURL());
    EXPECT_EQ(settings.feedbackURL()->toString(QUrl::FullyEncoded),
              QStringLiteral("https://forms.example/f?v=1.2%20%28beta%29&b=%7B42%7D"
                             "&os=Debian%20GNU%2FLinux%2012%20%28bookworm%29%20a-z.0_~"));
}

TEST(DistributionSettingsTests, FeedbackTemplatesThatGiveNoAddress) {
    const QString cases[] = {
        QStringLiteral("   "),
        QStringLiteral("https://forms.example/f?os={macOS}"),
        QStringLiteral("https://forms.example/f?x={other}"),
        QStringLiteral("https://forms.example/f}"),
        QStringLiteral("ftp://forms.example/f"),
        QStringLiteral("mailto:team@forms.example"),
        QStringLiteral("file:///etc/passwd"),
        QStringLiteral("https:///no-host"),
        QStringLiteral("https://user@forms.example/f"),
        QStringLiteral("https://user:secret@forms.example/f"),
    };
    for (const QString& feedback : cases) {
        SCOPED_TRACE(feedback.toStdString());
        EXPECT_FALSE(DistributionSettings(info(feedback), QStringLiteral("OS")).feedbackURL());
    }
}

TEST(DistributionSettingsTests, UpdateAddressesAreCheckedAsTheyAre) {
    const struct {
        QString address;
        bool accepted;
    } cases[] = {
        {QStringLiteral("https://updates.example/vistrel/"), true},
        {QStringLiteral("HTTPS://updates.example:8443/v?x=1#f"), true},
        {QStringLiteral("http://updates.example/"), true},
        {QStringLiteral(" https://updates.example/"), false},
        {QStringLiteral("https://updates.example/ "), false},
        {QStringLiteral("updates.example"), false},
        {QStringLiteral("ftp://updates.example/"), false},
        {QStringLiteral("https://me:pw@updates.example/"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address.toStdString());
        EXPECT_EQ(bool(DistributionSettings(info({}, c.address), {}).updateBaseURL()), c.accepted);
    }
}

TEST(DistributionSettingsTests, TemplateWithoutPlaceholdersIsKept) {
    const auto url = DistributionSettings::feedbackURL(
        QStringLiteral("HTTPS://forms.example/feedback"), {}, {}, {});
    ASSERT_TRUE(url);
    EXPECT_EQ(url->toString(), QStringLiteral("https://forms.example/feedback"));
}
