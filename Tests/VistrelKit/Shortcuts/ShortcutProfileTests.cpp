#include "VistrelKit/Foundation/Json.h"
#include "VistrelKit/Shortcuts/ShortcutProfile.h"

#include <gtest/gtest.h>

using namespace vistrel;

namespace {

using Error = ShortcutProfile::ValidationError;

const std::set<CaptureShortcutCommand> everyCommand{
    CaptureShortcutCommand::captureDisplay, CaptureShortcutCommand::captureRegion,
    CaptureShortcutCommand::capturePalette, CaptureShortcutCommand::captureDisplayClipboard,
    CaptureShortcutCommand::captureRegionClipboard};

ShortcutBinding region(QString id, ShortcutChord chord) {
    return {std::move(id), CaptureShortcutCommand::captureRegion, chord};
}

std::vector<QString> ids(const ShortcutProfile& profile) {
    std::vector<QString> result;
    for (const auto& binding : profile.bindings)
        result.push_back(binding.id);
    return result;
}

} // namespace

TEST(ShortcutChord, ValidityNeedsAModifierInTheMaskAndASevenBitKey) {
    const struct {
        ShortcutChord chord;
        bool valid;
    } cases[] = {
        {{20, 0x300}, true}, {{127, 0x100}, true},   {{128, 0x100}, false}, {{20, 0}, false},
        {{20, 0x80}, false}, {{20, 0x10300}, false}, {{21, 0x1B00}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.chord.keyCode << ":" << c.chord.modifiers);
        EXPECT_EQ(c.chord.isValid(), c.valid);
    }
}

TEST(ShortcutChord, OnlyTheFiveDesktopChordsNeedObservation) {
    EXPECT_TRUE((ShortcutChord{20, 0x300}.requiresSystemObservation()));
    EXPECT_TRUE(ShortcutChord::systemRegionClipboard.requiresSystemObservation());
    EXPECT_FALSE(ShortcutChord::coexist.requiresSystemObservation());
    EXPECT_FALSE(ShortcutChord::legacyCoexist.requiresSystemObservation());
    EXPECT_FALSE((ShortcutChord{20, 0x300 | ShortcutChord::option}.requiresSystemObservation()));
}

TEST(ShortcutChord, LabelsReadTheLinuxWay) {
    EXPECT_EQ(ShortcutChord::systemRegion.label(), QStringLiteral("Ctrl+Shift+4"));
    EXPECT_EQ(ShortcutChord::legacyCoexist.label(), QStringLiteral("Ctrl+Alt+2"));
    EXPECT_EQ(ShortcutChord::systemDisplayClipboard.label(), QStringLiteral("Meta+Ctrl+Shift+3"));
}

TEST(ShortcutProfileValidation, ReportsTheFirstProblemInBindingOrder) {
    const ShortcutChord invalid{20, 0};
    const struct {
        const char* name;
        ShortcutProfile profile;
        std::set<CaptureShortcutCommand> supported;
        std::optional<Error> expected;
    } cases[] = {
        {"empty profile, no commands", {}, {}, std::nullopt},
        {"blank id", {{region("   ", ShortcutChord::coexist)}}, everyCommand, Error::emptyID()},
        {"ids differing by a blank are distinct",
         {{region("a", ShortcutChord::coexist), region("a ", ShortcutChord::systemRegion)}},
         everyCommand,
         std::nullopt},
        {"duplicate id wins over the invalid chord after it",
         {{region("a", ShortcutChord::coexist), region("a", invalid)}},
         everyCommand,
         Error::duplicateID("a")},
        {"duplicate chord",
         {{region("a", ShortcutChord::coexist), region("b", ShortcutChord::coexist)}},
         everyCommand,
         Error::duplicateChord(ShortcutChord::coexist)},
        {"chord without modifiers",
         {{region("bare", invalid)}},
         everyCommand,
         Error::invalidChord("bare")},
        {"key code 128",
         {{region("high", {128, 0x300})}},
         everyCommand,
         Error::invalidChord("high")},
        {"unsupported command",
         ShortcutProfile::replacement(false, false, true, false, ShortcutChord::coexist),
         {CaptureShortcutCommand::captureRegion},
         Error::unsupportedCommand(CaptureShortcutCommand::capturePalette)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.profile.validate(c.supported), c.expected);
    }
}

TEST(ShortcutProfileBuilders, ReplacementKeepsTheAlternativeChordFirst) {
    EXPECT_EQ(ids(ShortcutProfile::replacement(false, false, false, true, ShortcutChord::coexist)),
              (std::vector<QString>{"coexist.region", "replacement.displayClipboard",
                                    "replacement.regionClipboard"}));
    EXPECT_EQ(ShortcutProfile::replacement(false, false, false, false, ShortcutChord::coexist),
              ShortcutProfile::coexist(ShortcutChord::coexist));
    const ShortcutProfile legacy =
        ShortcutProfile::migrated(std::nullopt, false, true, ShortcutChord::legacyCoexist);
    ASSERT_EQ(ids(legacy), (std::vector<QString>{"coexist.region", "replacement.region"}));
    EXPECT_EQ(legacy.bindings[0].chord, ShortcutChord::legacyCoexist);
    EXPECT_EQ(legacy.bindings[1].chord, ShortcutChord::systemRegion);
    EXPECT_EQ(ShortcutProfile::migrated(true, false, false, ShortcutChord::coexist).bindings.size(),
              6u);
    EXPECT_EQ(ShortcutProfile::migrated(false, true, true, ShortcutChord::coexist),
              ShortcutProfile::coexist(ShortcutChord::coexist));
}

TEST(ShortcutProfileBuilders, ResolvesTheStoredChoiceOfAlternativeChord) {
    EXPECT_EQ(ShortcutProfile::resolvedLegacyIndex(std::nullopt, 1, false), 0);
    EXPECT_EQ(ShortcutProfile::resolvedLegacyIndex(QString("command-option-2"), 1, false), 0);
    EXPECT_EQ(ShortcutProfile::resolvedLegacyIndex(QString("command-option-2"), 0, true), 1);
    EXPECT_EQ(ShortcutProfile::resolvedLegacyIndex(QString("control-option-command-4"), 1, true),
              0);
}

TEST(ShortcutProfileCoding, RoundTripsAndRefusesUnknownCommands) {
    const ShortcutProfile profile =
        ShortcutProfile::replacement(true, true, true, true, ShortcutChord::coexist);
    EXPECT_EQ(decodeShortcutProfile(encodeJson(profile)), profile);
    EXPECT_EQ(encodeJson(ShortcutChord::systemDisplay),
              (Json{{"keyCode", 20}, {"modifiers", 768}}));

    Json binding = encodeJson(profile.bindings[0]);
    binding["command"] = "capture.everything";
    EXPECT_THROW(decodeShortcutBinding(binding), JsonDecodeError);

    // Validation is separate: a profile with two equal bindings decodes.
    const Json twice{{"bindings", Json::array({encodeJson(profile.bindings[0]),
                                               encodeJson(profile.bindings[0])})}};
    EXPECT_EQ(decodeShortcutProfile(twice).bindings.size(), 2u);
}
