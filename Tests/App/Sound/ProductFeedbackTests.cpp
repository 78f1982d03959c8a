#include "FeedbackRecording.h"

#include <gtest/gtest.h>

using namespace vistrel;
using namespace vistrel::testing;

namespace {

using Event = ProductFeedback::Event;

struct Raised {
    Event event;
    // On the clock, from 0.
    double at;
};

struct ThrottleCase {
    const char* name;
    std::vector<Raised> raised;
    int accepted;
};

class ProductFeedbackThrottleTests : public ::testing::TestWithParam<ThrottleCase> {};

TEST_P(ProductFeedbackThrottleTests, EachEventPassesAtMostOncePer160Milliseconds) {
    FeedbackRecording recording;
    for (const Raised& raised : GetParam().raised) {
        *recording.now = raised.at;
        ProductFeedback::raise(raised.event);
    }
    EXPECT_EQ(ProductFeedback::submittedRequestCount(), GetParam().accepted);
}

INSTANTIATE_TEST_SUITE_P(
    Sequences, ProductFeedbackThrottleTests,
    ::testing::Values(ThrottleCase{"FirstAlwaysPasses", {{Event::captureEntered, 0}}, 1},
                      ThrottleCase{"RepeatTooSoon", {{Event::copied, 0}, {Event::copied, 0.1}}, 1},
                      ThrottleCase{"RepeatLater", {{Event::copied, 0}, {Event::copied, 0.16}}, 2},
                      // The ignored repeat does not move the time the event was last let through.
                      ThrottleCase{"AfterAnIgnoredRepeat",
                                   {{Event::copied, 0}, {Event::copied, 0.1}, {Event::copied, 0.2}},
                                   2},
                      ThrottleCase{
                          "OtherEventsApart", {{Event::copied, 0}, {Event::saved, 0.05}}, 2},
                      ThrottleCase{"ABurstOfDisplays",
                                   {{Event::captureEntered, 0},
                                    {Event::captureEntered, 0.01},
                                    {Event::captureEntered, 0.02}},
                                   1}),
    [](const auto& info) { return std::string(info.param.name); });

struct CueCase {
    Event event;
    FeedbackCue cue;
    float volume;
    int priority;
};

class ProductFeedbackCueTests : public ::testing::TestWithParam<CueCase> {};

TEST_P(ProductFeedbackCueTests, EachEventPlaysItsCueAtItsVolumeAndPriority) {
    FeedbackRecording recording;
    ProductFeedback::raise(GetParam().event);
    const std::vector<FeedbackPlaybackRequest> played = recording.played();
    ASSERT_EQ(played.size(), 1u);
    EXPECT_EQ(played[0].cue, GetParam().cue);
    EXPECT_EQ(played[0].volume, GetParam().volume);
    EXPECT_EQ(played[0].priority, GetParam().priority);
    EXPECT_EQ(played[0].requestedAt, recording.now->load());
}

INSTANTIATE_TEST_SUITE_P(
    Events, ProductFeedbackCueTests,
    ::testing::Values(CueCase{Event::captureEntered, FeedbackCue::click, 0.18f, 0},
                      CueCase{Event::selectionBegan, FeedbackCue::click, 0.23f, 0},
                      CueCase{Event::captureCompleted, FeedbackCue::shutter, 0.28f, 2},
                      CueCase{Event::copied, FeedbackCue::click, 0.28f, 1},
                      CueCase{Event::saved, FeedbackCue::shutter, 0.20f, 2},
                      CueCase{Event::selectedTool, FeedbackCue::click, 0.12f, 0}));

TEST(ProductFeedbackTests, TheUserSettingTurnsSoundOffOnlyWhenFalse) {
    const std::vector<std::pair<std::optional<UserDefaultsValue>, bool>> cases = {
        {std::nullopt, true},
        {UserDefaultsValue(true), true},
        {UserDefaultsValue(false), false},
        // Not a Boolean: counts as on.
        {UserDefaultsValue(QStringLiteral("no")), true},
    };
    for (const auto& [value, enabled] : cases) {
        FeedbackRecording recording;
        if (value) {
            ASSERT_TRUE(recording.defaults->set("feedbackSoundsEnabled", *value));
        }
        EXPECT_EQ(ProductFeedback::isSoundEnabled(), enabled);
        ProductFeedback::raise(Event::copied);
        EXPECT_EQ(ProductFeedback::submittedRequestCount(), enabled ? 1 : 0);
        EXPECT_EQ(ProductFeedback::playback() != nullptr, enabled);
    }
}

TEST(ProductFeedbackTests, PrepareMakesTheQueueWhichLoadsTheSoundsAtOnce) {
    FeedbackRecording recording;
    ProductFeedback::prepare();
    ASSERT_NE(ProductFeedback::playback(), nullptr);
    FeedbackPlaybackQueue* queue = ProductFeedback::playback();
    runUntilComplete(queue->flush());
    EXPECT_EQ(recording.record->backendsMade(), 1);
    EXPECT_EQ(recording.record->calls().size(), 1u);
    ProductFeedback::prepare();
    EXPECT_EQ(ProductFeedback::playback(), queue);
    EXPECT_EQ(ProductFeedback::submittedRequestCount(), 0);
}

TEST(ProductFeedbackTests, TheEnvironmentSwitchSilencesTheProcess) {
    FeedbackRecording recording;
    qputenv("VISTREL_DISABLE_SOUND", "1");
    ProductFeedback::prepare();
    ProductFeedback::raise(Event::saved);
    EXPECT_EQ(ProductFeedback::playback(), nullptr);
    EXPECT_EQ(ProductFeedback::submittedRequestCount(), 0);
}

struct PermissionCase {
    const char* name;
    ActivationPolicy::Kind policy;
    QStringList arguments;
    std::vector<std::pair<QString, QString>> environment;
    bool permits;
};

class ProductFeedbackPermissionTests : public ::testing::TestWithParam<PermissionCase> {};

TEST_P(ProductFeedbackPermissionTests, OnlyAnOrdinaryRunMakesSounds) {
    QProcessEnvironment environment;
    for (const auto& [name, value] : GetParam().environment)
        environment.insert(name, value);
    EXPECT_EQ(
        ProductFeedback::permitsPlayback(GetParam().policy, GetParam().arguments, environment),
        GetParam().permits);
}

const QStringList plainRun{"/usr/bin/vistrel"};
constexpr auto regular = ActivationPolicy::Kind::regular;

INSTANTIATE_TEST_SUITE_P(
    Processes, ProductFeedbackPermissionTests,
    ::testing::Values(
        PermissionCase{"Plain", regular, plainRun, {}, true},
        PermissionCase{"Accessory", ActivationPolicy::Kind::accessory, plainRun, {}, true},
        PermissionCase{"Prohibited", ActivationPolicy::Kind::prohibited, plainRun, {}, false},
        PermissionCase{"SelfTest", regular, {"vistrel", "--self-test-feedback"}, {}, false},
        PermissionCase{"DesignReview", regular, {"vistrel", "--design-review"}, {}, false},
        PermissionCase{"Sample", regular, {"vistrel", "--sample"}, {}, false},
        PermissionCase{"NoSounds", regular, {"vistrel", "--disable-feedback-sounds"}, {}, false},
        PermissionCase{"SampleAsAValue", regular, {"vistrel", "--open=--sample"}, {}, true},
        PermissionCase{"DisabledByOne", regular, plainRun, {{"VISTREL_DISABLE_SOUND", "1"}}, false},
        PermissionCase{"NotByZero", regular, plainRun, {{"VISTREL_DISABLE_SOUND", "0"}}, true},
        PermissionCase{"NotByTrue", regular, plainRun, {{"VISTREL_DISABLE_SOUND", "true"}}, true},
        PermissionCase{"TestBundleEvenEmpty", regular, plainRun, {{"XCTestBundlePath", ""}}, false},
        PermissionCase{"TestConfiguration",
                       regular,
                       plainRun,
                       {{"XCTestConfigurationFilePath", "/tmp/x"}},
                       false},
        PermissionCase{"Previews", regular, plainRun, {{"XCODE_RUNNING_FOR_PREVIEWS", "1"}}, false},
        PermissionCase{
            "NotPreviews", regular, plainRun, {{"XCODE_RUNNING_FOR_PREVIEWS", "0"}}, true}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
