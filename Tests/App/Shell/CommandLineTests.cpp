#include "App/Shell/CommandLine.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace vistrel;

namespace {

const std::vector<std::uint32_t> connected{0x1b, 66};

std::optional<QByteArray> refusal(QStringList arguments) {
    arguments.prepend("vistrel");
    return CommandLine(arguments).displayGuardRefusal(connected);
}

} // namespace

TEST(CommandLineGuard, VisibleProbesNeedPermissionAndAConnectedDisplay) {
    const QByteArray visible(usage::visibleUI);
    const QByteArray layout(usage::layout);
    const QByteArray display(usage::display);
    EXPECT_EQ(visible.size(), 140);
    EXPECT_EQ(layout.size(), 112);
    EXPECT_EQ(display.size(), 99);
    const struct {
        QStringList arguments;
        std::optional<QByteArray> expected;
    } cases[] = {
        {{}, std::nullopt},
        {{"--allow-visible-ui"}, std::nullopt},
        {{"--sample"}, visible},
        {{"--sample", "--allow-visible-ui"}, display},
        {{"--sample", "--allow-visible-ui", "--allow-all-displays"}, std::nullopt},
        {{"--sample", "--allow-visible-ui", "--ui-test-display", "66"}, std::nullopt},
        {{"--sample", "--allow-visible-ui", "--ui-test-display", "+66"}, std::nullopt},
        {{"--sample", "--allow-visible-ui", "--ui-test-display", "67"}, display},
        {{"--self-test-window-order", "--allow-visible-ui", "--ui-test-display", "4294967296"},
         display},
        {{"--sample", "--allow-visible-ui", "--ui-test-display", ""}, display},
        {{"--sample", "--allow-visible-ui", "--ui-test-display"}, display},
        {{"--sample", "--allow-visible-ui", "--ui-test-display", "0x1b"}, display},
        // Only the value after the first occurrence counts.
        {{"--sample", "--allow-visible-ui", "--ui-test-display", "5", "--ui-test-display", "66"},
         display},
        {{"--self-test-layout", "--allow-visible-ui", "--ui-test-display", "66"}, layout},
        {{"--self-test-layout", "--allow-visible-ui", "--allow-all-displays"}, std::nullopt},
        // Flags are exact: no folding, no splitting at "=".
        {{"--SAMPLE"}, std::nullopt},
        {{"--sample=1"}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        EXPECT_EQ(refusal(c.arguments), c.expected);
    }
}

TEST(CommandLinePolicy, HiddenProbesRunProhibitedAndTheApplicationAsAnAccessory) {
    EXPECT_EQ(CommandLine({"vistrel"}).activationPolicy(), ActivationPolicy::Kind::accessory);
    EXPECT_EQ(CommandLine({"vistrel", "--self-test-storage"}).activationPolicy(),
              ActivationPolicy::Kind::prohibited);
    EXPECT_EQ(CommandLine({"vistrel", "--self-test-object-editing"}).activationPolicy(),
              ActivationPolicy::Kind::prohibited);
    EXPECT_EQ(CommandLine::hiddenProbes().size(), 32);
}

TEST(CommandLineItems, EverythingButFlagsAndTheDisplayValueIsOpened) {
    const CommandLine line({"/usr/bin/vistrel", "--ui-test-display", "66", "shot.png", "--sample",
                            "ombrix://capture?mode=region"});
    EXPECT_EQ(line.openItems(), (QStringList{QDir::current().absoluteFilePath("shot.png"),
                                             "ombrix://capture?mode=region"}));
}

// A copy that forwards what it was asked to open names files the running copy, started in
// another folder, finds.
TEST(CommandLineItems, RelativePathsBecomeAbsoluteAndAddressesStayAsGiven) {
    const QString here = QDir::currentPath();
    const struct {
        QString given, opened;
    } cases[] = {
        {"shot.png", here + "/shot.png"},
        {"../shots/a b.png", QDir::cleanPath(here + "/../shots/a b.png")},
        {"/tmp/shot.png", "/tmp/shot.png"},
        {"file:///tmp/shot.png", "file:///tmp/shot.png"},
        {"vistrel://capture?mode=region", "vistrel://capture?mode=region"},
        // One letter before a colon is not a scheme.
        {"c:shot.png", here + "/c:shot.png"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.given.toStdString());
        EXPECT_EQ(CommandLine({"vistrel", c.given}).openItems(), QStringList{c.opened});
    }
}

// The identity names a settings folder: only a probe run takes one from outside, and only a
// reverse-domain name.
TEST(CommandLineIdentity, OnlyAProbeRunTakesAReverseDomainIdentity) {
    const struct {
        QStringList arguments;
        QString given;
        QString identity;
    } cases[] = {
        {{"vistrel", "--self-test-feedback-playback"}, "app.ombrix.mac.probe.feedback",
         "app.ombrix.mac.probe.feedback"},
        {{"vistrel"}, "app.ombrix.mac.probe.feedback", CommandLine::productIdentifier},
        {{"vistrel", "--self-test-storage"}, "", CommandLine::productIdentifier},
        {{"vistrel", "--self-test-storage"}, "../../.config", CommandLine::productIdentifier},
        {{"vistrel", "--self-test-storage"}, "app/ombrix.probe", CommandLine::productIdentifier},
        {{"vistrel", "--self-test-storage"}, "probe", CommandLine::productIdentifier},
        {{"vistrel", "--self-test-storage"}, "app..probe", CommandLine::productIdentifier},
        {{"vistrel", "--self-test-storage"}, QString(300, 'a') + ".b",
         CommandLine::productIdentifier},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.given.toStdString());
        QProcessEnvironment environment;
        environment.insert("VISTREL_BUNDLE_IDENTIFIER", c.given);
        EXPECT_EQ(CommandLine(c.arguments).bundleIdentifier(environment), c.identity);
    }
}
