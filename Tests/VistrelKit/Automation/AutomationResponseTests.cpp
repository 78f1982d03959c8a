#include "VistrelKit/Automation/AutomationResponse.h"

#include <gtest/gtest.h>

namespace vistrel {
namespace {

using Status = AutomationResponse::Status;

const QUuid requestID = QUuid::fromString(QStringLiteral("0f8fad5b-d9cb-469f-a165-70867728950e"));
const QUuid firstID = QUuid::fromString(QStringLiteral("7c9e6679-7425-40de-944b-e07fc1f90ae7"));
const QUuid secondID = QUuid::fromString(QStringLiteral("16fd2706-8baf-433b-82eb-8c7fada847da"));

TEST(AutomationResponseTests, ACompletedResponseWithoutDataHasFiveSortedKeys) {
    EXPECT_EQ(AutomationResponse(requestID, Status::completed, {}).json(),
              QStringLiteral("{\"message\":\"\",\"replayed\":false,\"requestID\":"
                             "\"0F8FAD5B-D9CB-469F-A165-70867728950E\",\"status\":\"completed\","
                             "\"version\":1}"));
}

TEST(AutomationResponseTests, EveryFieldAppearsInSortedOrderAndSlashesAreEscaped) {
    const AutomationResponse full(requestID, Status::failed, QStringLiteral("a/b"), secondID,
                                  QStringLiteral("line/1\n한글"), std::vector{firstID, secondID});
    const QString json = full.json();
    EXPECT_EQ(json, QStringLiteral("{\"documentID\":\"16FD2706-8BAF-433B-82EB-8C7FADA847DA\","
                                   "\"documentIDs\":[\"7C9E6679-7425-40DE-944B-E07FC1F90AE7\","
                                   "\"16FD2706-8BAF-433B-82EB-8C7FADA847DA\"],\"message\":\"a\\/"
                                   "b\",\"replayed\":false,\"requestID\":"
                                   "\"0F8FAD5B-D9CB-469F-A165-70867728950E\",\"status\":\"failed\","
                                   "\"text\":\"line\\/1\\n한글\",\"version\":1}"));
    const auto decoded = AutomationResponse::decode(json.toUtf8());
    ASSERT_TRUE(decoded);
    EXPECT_EQ(*decoded, full);
}

TEST(AutomationResponseTests, EmptyListsAndTextsAreWrittenNotDropped) {
    const AutomationResponse empty(requestID, Status::completed, {}, std::nullopt, QString(),
                                   std::vector<QUuid>());
    const QString json = empty.json();
    EXPECT_TRUE(json.contains(QStringLiteral("\"documentIDs\":[]")));
    EXPECT_TRUE(json.contains(QStringLiteral("\"text\":\"\"")));
    EXPECT_FALSE(json.contains(QStringLiteral("documentID\"")));
}

TEST(AutomationResponseTests, EqualityCountsTheReplayMarkAndTheVersion) {
    AutomationResponse replayed(requestID, Status::completed, {});
    replayed.replayed = true;
    EXPECT_NE(replayed, AutomationResponse(requestID, Status::completed, {}));
    AutomationResponse later(requestID, Status::completed, {});
    later.version = 2;
    EXPECT_NE(later, AutomationResponse(requestID, Status::completed, {}));
}

TEST(AutomationResponseTests, DecodingAcceptsAnyVersionAndRequiresTheCoreKeys) {
    const QByteArray base =
        AutomationResponse(requestID, Status::started, QStringLiteral("m")).json().toUtf8();
    QByteArray newer = base;
    newer.replace("\"version\":1", "\"version\":2");
    const auto decoded = AutomationResponse::decode(newer);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->version, 2);

    QByteArray withNulls = base;
    withNulls.replace("{", "{\"documentID\":null,\"text\":null,");
    EXPECT_TRUE(AutomationResponse::decode(withNulls));

    for (const auto& [from, to] : std::vector<std::pair<QByteArray, QByteArray>>{
             {"\"replayed\":false,", ""},
             {"\"status\":\"started\"", "\"status\":\"done\""},
             {"\"message\":\"m\",", ""},
             {"\"version\":1", "\"version\":1.5"}}) {
        QByteArray broken = base;
        broken.replace(from, to);
        EXPECT_FALSE(AutomationResponse::decode(broken)) << broken.toStdString();
    }
}

} // namespace
} // namespace vistrel
