#include "VistrelKit/Updates/UpdateFeed.h"
#include "VistrelKit/Updates/UpdaterConfiguration.h"

#include <gtest/gtest.h>

using namespace vistrel;

namespace {

const QUrl feedURL(QStringLiteral("https://updates.example/vistrel/update.json"));
const QByteArray signature = QByteArray(64, 's').toBase64();

QByteArray feed(const QByteArray& update, int version = 1) {
    return "{\"version\": " + QByteArray::number(version) + ", \"update\": " + update + "}";
}

QByteArray item(const QByteArray& archive, qint64 length = 10) {
    return "{\"version\": \"1.2\", \"build\": 12, \"archive\": \"" + archive +
           "\", \"length\": " + QByteArray::number(length) + ", \"signature\": \"" + signature +
           "\", \"notes\": \"Faster.\"}";
}

} // namespace

TEST(UpdateFeedTests, ReadsTheUpdateWithItsArchiveResolvedAgainstTheFeed) {
    const auto parsed = UpdateFeed::parse(feed(item("vistrel-1.2.tar.gz")), feedURL);
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->version, QStringLiteral("1.2"));
    EXPECT_EQ(parsed->build, 12);
    EXPECT_EQ(parsed->archiveURL,
              QUrl(QStringLiteral("https://updates.example/vistrel/vistrel-1.2.tar.gz")));
    EXPECT_EQ(parsed->signature, QByteArray(64, 's'));
    EXPECT_EQ(parsed->notes, QStringLiteral("Faster."));
    EXPECT_TRUE(UpdateFeed::newerThan(*parsed, 11));
    EXPECT_FALSE(UpdateFeed::newerThan(*parsed, 12));
}

TEST(UpdateFeedTests, RefusesMalformedFeedsAndInsecureArchives) {
    const struct {
        QByteArray bytes;
        UpdateFailure failure;
    } cases[] = {
        {feed(item("x.tar.gz"), 2), UpdateFailure::feedInvalid},
        {feed(item("x.tar.gz", 0)), UpdateFailure::feedInvalid},
        {feed(item("x.tar.gz", UpdateFeed::maximumArchiveBytes + 1)), UpdateFailure::feedInvalid},
        {feed("{\"version\": \"1.2\", \"build\": 12}"), UpdateFailure::feedInvalid},
        {"[]", UpdateFailure::feedInvalid},
        {"{\"version\": 1", UpdateFailure::feedInvalid},
        {QByteArray(UpdateFeed::maximumFeedBytes + 1, ' '), UpdateFailure::feedInvalid},
        {feed(item("http://updates.example/x.tar.gz")), UpdateFailure::insecureAddress},
        {feed(item("ftp://updates.example/x.tar.gz")), UpdateFailure::insecureAddress},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes.left(120).toStdString());
        const auto parsed = UpdateFeed::parse(c.bytes, feedURL);
        ASSERT_FALSE(parsed);
        EXPECT_EQ(parsed.error(), c.failure);
    }
}

TEST(UpdateFeedTests, InformationOnlyUpdatesNeedNoArchive) {
    const auto parsed = UpdateFeed::parse(
        feed("{\"version\": \"2.0\", \"build\": 20, \"informationOnly\": true}"), feedURL);
    ASSERT_TRUE(parsed);
    EXPECT_TRUE(parsed->informationOnly);
    EXPECT_TRUE(parsed->archiveURL.isEmpty());
}

TEST(UpdaterConfigurationTests, NeedsAnHttpsAddressAndAKey) {
    const QString key = QString::fromLatin1(QByteArray(32, 'k').toBase64());
    const auto info = [&](const QString& address, const QString& publicKey) {
        return QVariantMap{{QStringLiteral("OMBRIX_UPDATE_BASE_URL"), address},
                           {QStringLiteral("OMBRIX_UPDATE_PUBLIC_KEY"), publicKey},
                           {QStringLiteral("CFBundleVersion"), QStringLiteral("7")}};
    };
    const auto configured =
        UpdaterConfiguration::fromInfo(info(QStringLiteral("https://u.example/v"), key));
    ASSERT_TRUE(configured);
    EXPECT_EQ(configured->feedURL, QUrl(QStringLiteral("https://u.example/v/update.json")));
    EXPECT_EQ(configured->build, 7);
    EXPECT_EQ(
        UpdaterConfiguration::fromInfo(info(QStringLiteral("http://u.example/"), key)).error(),
        UpdateFailure::insecureAddress);
    EXPECT_EQ(UpdaterConfiguration::fromInfo(info({}, key)).error(), UpdateFailure::notConfigured);
    EXPECT_EQ(
        UpdaterConfiguration::fromInfo(info(QStringLiteral("https://u.example/"), "a2V5")).error(),
        UpdateFailure::notConfigured);
}
