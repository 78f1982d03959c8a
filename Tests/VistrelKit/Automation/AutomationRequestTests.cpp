#include "VistrelKit/Automation/AutomationRequest.h"

#include <gtest/gtest.h>

namespace vistrel {
namespace {

using Action = AutomationRequest::Action;
using Mode = AutomationRequest::CaptureMode;
using Kind = CaptureRegionPreset::Kind;

const QString uuid = QStringLiteral("0f8fad5b-d9cb-469f-a165-70867728950e");

AutomationRefusal parseRefusal(const QString& address) {
    const auto parsed = AutomationRequest::parse(address);
    EXPECT_FALSE(parsed) << address.toStdString();
    return parsed ? AutomationRefusal(AutomationFailure::busy) : parsed.error();
}

TEST(AutomationRequestTests, PlainCaptureIsARegionWithAFreshIdentifier) {
    const auto first = AutomationRequest::parse(QStringLiteral("ombrix://capture"));
    const auto second = AutomationRequest::parse(QStringLiteral("ombrix://capture"));
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->action, Action::capture);
    EXPECT_EQ(first->captureMode, Mode::region);
    EXPECT_EQ(first->delaySeconds, 0);
    EXPECT_EQ(first->regionPreset, std::nullopt);
    EXPECT_EQ(first->documentID, std::nullopt);
    EXPECT_FALSE(first->id.isNull());
    EXPECT_NE(first->id, second->id);
}

TEST(AutomationRequestTests, AcceptedAddressesGiveTheirRequest) {
    struct Case {
        QString address;
        Action action;
        std::optional<Mode> mode;
        std::int64_t delay;
        std::optional<CaptureRegionPreset> preset;
    };
    const std::vector<Case> cases{
        {"VISTREL://Capture?mode=window", Action::capture, Mode::window, 0, {}},
        {"ombrix://capture/", Action::capture, Mode::region, 0, {}},
        {"ombrix://capture?delay=+5", Action::capture, Mode::region, 5, {}},
        {"ombrix://capture?delay=-0&mode=all", Action::capture, Mode::all, 0, {}},
        {"ombrix://capture?delay=10&mode=previous", Action::capture, Mode::previous, 10, {}},
        {"ombrix://capture?width=800&height=600", Action::capture, Mode::region, 0,
         CaptureRegionPreset{Kind::fixedPixels, 800, 600}},
        {"ombrix://capture?width=8000&height=8000", Action::capture, Mode::region, 0,
         CaptureRegionPreset{Kind::fixedPixels, 8000, 8000}},
        {"ombrix://capture?ratio=16:9", Action::capture, Mode::region, 0,
         CaptureRegionPreset{Kind::ratio, 16, 9}},
        {"ombrix://cancel", Action::cancelCapture, {}, 0, {}},
        {"ombrix://library/", Action::library, {}, 0, {}},
        {"ombrix://export", Action::exportDialog, {}, 0, {}},
        {"ombrix://references?state=hidden", Action::hideReferences, {}, 0, {}},
        {"ombrix://references?state=shown", Action::restoreReferences, {}, 0, {}},
    };
    for (const Case& c : cases) {
        const auto parsed = AutomationRequest::parse(c.address);
        ASSERT_TRUE(parsed) << c.address.toStdString();
        EXPECT_EQ(parsed->action, c.action) << c.address.toStdString();
        EXPECT_EQ(parsed->captureMode, c.mode) << c.address.toStdString();
        EXPECT_EQ(parsed->delaySeconds, c.delay) << c.address.toStdString();
        EXPECT_EQ(parsed->regionPreset, c.preset) << c.address.toStdString();
    }
}

TEST(AutomationRequestTests, IdentifiersAndDocumentsAreUuidTextsInEitherCase) {
    const auto copy = AutomationRequest::parse(QStringLiteral("ombrix://copy?document=") + uuid);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->action, Action::copyImage);
    EXPECT_EQ(copy->documentID, QUuid::fromString(uuid));

    const auto text = AutomationRequest::parse(QStringLiteral("ombrix://text?document=") + uuid +
                                               QStringLiteral("&id=") + uuid.toUpper());
    ASSERT_TRUE(text);
    EXPECT_EQ(text->action, Action::recognizeText);
    EXPECT_EQ(text->id, QUuid::fromString(uuid));
    EXPECT_EQ(text->documentID, text->id);
}

TEST(AutomationRequestTests, EveryBrokenRuleIsRefusedAsInvalid) {
    const QString braced = u'{' + uuid + u'}';
    const QStringList refused{
        "ombrix://capture/now",
        "ombrix://capture#part",
        "ombrix://capture:8080",
        "ombrix://user@capture",
        "ombrix://user:secret@capture",
        "http://capture",
        "capture",
        "ombrix://print",
        "ombrix://",
        "ombrix://capture?mode=Window",
        "ombrix://capture?Mode=window",
        "ombrix://capture?delay",
        "ombrix://capture?delay=",
        "ombrix://capture?delay=3",
        "ombrix://capture?delay=5&delay=5",
        "ombrix://capture?delay=%205",
        "ombrix://capture?delay=++5",
        "ombrix://capture?delay=5.0",
        "ombrix://capture?delay=9223372036854775808",
        "ombrix://capture?delay=-9223372036854775809",
        "ombrix://capture?width=800",
        "ombrix://capture?height=600",
        "ombrix://capture?width=8&height=6&ratio=4:3",
        "ombrix://capture?ratio=16:9:1",
        "ombrix://capture?ratio=:9",
        "ombrix://capture?ratio=16:",
        "ombrix://capture?ratio=169",
        "ombrix://capture?mode=window&width=800&height=600",
        "ombrix://capture?document=" + uuid,
        "ombrix://capture?state=hidden",
        "ombrix://library?document=" + uuid,
        "ombrix://copy?document=not-a-uuid",
        "ombrix://copy?document=" + braced,
        "ombrix://capture?id=" + braced,
        "ombrix://capture?id=1234",
        "ombrix://references",
        "ombrix://references?state=Hidden",
        "ombrix://references?state=visible",
        "ombrix://cancel?mode=region",
        "ombrix://library?unknown=1",
        "ombrix://library?&",
    };
    for (const QString& address : refused)
        EXPECT_EQ(parseRefusal(address), AutomationRefusal(AutomationFailure::invalid))
            << address.toStdString();
}

TEST(AutomationRequestTests, PresetsOutsideTheImageLimitsAreADocumentFailure) {
    for (const char* address :
         {"ombrix://capture?width=32769&height=1", "ombrix://capture?width=8001&height=8000",
          "ombrix://capture?width=0&height=5", "ombrix://capture?ratio=-16:9"})
        EXPECT_EQ(parseRefusal(QString::fromLatin1(address)),
                  AutomationRefusal(DocumentFailure::invalid))
            << address;
}

TEST(AutomationRequestTests, TheLengthIsCountedInUtf8BytesOfTheGivenText) {
    // Leading zeros keep the delay five however long the address grows.
    auto delayOfFive = [](qsizetype bytes) {
        const QString head = QStringLiteral("ombrix://capture?delay=");
        return head + QString(bytes - head.size() - 1, u'0') + u'5';
    };
    const auto longest = AutomationRequest::parse(delayOfFive(4096));
    ASSERT_TRUE(longest);
    EXPECT_EQ(longest->delaySeconds, 5);
    EXPECT_EQ(parseRefusal(delayOfFive(4097)), AutomationRefusal(AutomationFailure::invalid));
}

TEST(AutomationRequestTests, PlusSignsStayWhatTheyAre) {
    const auto plus = AutomationRequest::parse(QStringLiteral("ombrix://capture?delay=%2B5"));
    ASSERT_TRUE(plus);
    EXPECT_EQ(plus->delaySeconds, 5);
    // "+" is no space: "+5" in the address is the signed five, never " 5".
    EXPECT_EQ(AutomationRequest::parse(QStringLiteral("ombrix://capture?delay=+5"))->delaySeconds,
              5);
    EXPECT_FALSE(AutomationRequest::parse(QStringLiteral("ombrix://capture?delay=+")));
}

TEST(AutomationRequestTests, DirectlyBuiltRequestsGetTheSameChecks) {
    auto request = [](Action action, std::optional<Mode> mode, std::optional<QUuid> document) {
        return AutomationRequest{QUuid::createUuid(), action, mode, 0, std::nullopt, document};
    };
    EXPECT_FALSE(request(Action::library, Mode::region, std::nullopt).validated());
    EXPECT_FALSE(request(Action::capture, std::nullopt, std::nullopt).validated());
    EXPECT_FALSE(request(Action::exportDialog, std::nullopt, QUuid::createUuid()).validated());
    EXPECT_TRUE(request(Action::copyImage, std::nullopt, QUuid::createUuid()).validated());
    AutomationRequest previous = request(Action::capture, Mode::region, std::nullopt);
    previous.regionPreset = CaptureRegionPreset{Kind::previous, 1, 1};
    EXPECT_EQ(previous.validated().error(), AutomationRefusal(AutomationFailure::invalid));
    AutomationRequest late = request(Action::library, std::nullopt, std::nullopt);
    late.delaySeconds = 5;
    EXPECT_FALSE(late.validated());
}

} // namespace
} // namespace vistrel
