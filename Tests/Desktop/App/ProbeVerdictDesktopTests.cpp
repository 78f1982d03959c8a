// The program run the way a probe harness runs it: a hidden flag, a private home, and only its
// standard output and exit status to go by.

#include "VistrelKit/Foundation/Json.h"

#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace vistrel;

namespace {

struct ProbeRun {
    int status = -1;
    QByteArray output;
    QByteArray errors;
};

ProbeRun runProgram(const QStringList& arguments, const QString& identity = {}) {
    const QTemporaryDir home;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("HOME", home.path());
    environment.insert("XDG_CONFIG_HOME", home.filePath("config"));
    environment.insert("XDG_DATA_HOME", home.filePath("data"));
    environment.insert("XDG_CACHE_HOME", home.filePath("cache"));
    environment.insert("QT_QPA_PLATFORM", "xcb");
    environment.remove("VISTREL_BUNDLE_IDENTIFIER");
    if (!identity.isEmpty())
        environment.insert("VISTREL_BUNDLE_IDENTIFIER", identity);
    QProcess program;
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(VISTREL_PROGRAM), arguments);
    // A bound for a sanitised start on a busy machine, not a timing assumption.
    EXPECT_TRUE(program.waitForFinished(120'000)) << arguments.join(' ').toStdString();
    return {program.exitCode(), program.readAllStandardOutput(), program.readAllStandardError()};
}

} // namespace

TEST(ProbeVerdictDesktop, AProbeTheBuildLacksPrintsAFailedVerdictAndExitsOne) {
    // One flag is started before the delegate exists, one by the delegate at launch.
    for (const QString flag : {"--self-test-capture-entry", "--self-test-storage"}) {
        SCOPED_TRACE(flag.toStdString());
        const ProbeRun run = runProgram({flag});
        EXPECT_EQ(run.status, 1) << run.errors.toStdString();
        ASSERT_TRUE(run.output.endsWith("}\n")) << run.output.toStdString();
        const Json verdict = Json::parse(run.output.toStdString());
        EXPECT_EQ(verdict["passed"], false);
        EXPECT_TRUE(verdict["failure"].is_string());
        EXPECT_EQ(verdict["inactive_invisible"], true);
        EXPECT_EQ(verdict["visual_validation"], false);
        // Indented, one member per line.
        EXPECT_TRUE(run.output.startsWith("{\n  \"")) << run.output.toStdString();
    }
}

TEST(ProbeVerdictDesktop, HotKeyEventsTravelTheProductionRoadOnce) {
    const ProbeRun run = runProgram({"--self-test-hotkey-delivery"});
    ASSERT_EQ(run.status, 0) << run.output.toStdString() << run.errors.toStdString();
    const Json verdict = Json::parse(run.output.toStdString());
    EXPECT_EQ(verdict["ok"], true);
    EXPECT_EQ(verdict["callback_count"], 3);
    EXPECT_EQ(verdict["command_count"], 1);
    EXPECT_EQ(verdict["os_hotkey_registrations"], 0);
    EXPECT_EQ(verdict["checks"].size(), 6u);
}

TEST(ProbeVerdictDesktop, TheFeedbackProbeNeedsAPrivateIdentity) {
    const ProbeRun run =
        runProgram({"--self-test-feedback-playback"}, "app.ombrix.mac.probe.feedback");
    ASSERT_EQ(run.status, 0) << run.output.toStdString() << run.errors.toStdString();
    const Json verdict = Json::parse(run.output.toStdString());
    EXPECT_EQ(verdict["check_count"], 11);
    EXPECT_EQ(verdict["audio_playback"], false);

    const ProbeRun product = runProgram({"--self-test-feedback-playback"});
    EXPECT_EQ(product.status, 1);
    const Json refused = Json::parse(product.output.toStdString());
    EXPECT_EQ(refused["failure"], "private_identity");
    EXPECT_EQ(refused["checks"]["private_identity"], false);
}

TEST(ProbeVerdictDesktop, TheObjectEditingProbeKeepsProjectFilesDurableUnseen) {
    const ProbeRun run = runProgram({"--self-test-object-editing"});
    ASSERT_EQ(run.status, 0) << run.output.toStdString() << run.errors.toStdString();
    const Json verdict = Json::parse(run.output.toStdString());
    EXPECT_EQ(verdict["passed"], true);
    EXPECT_EQ(verdict["inactive_invisible"], true);
    EXPECT_FALSE(verdict["checks"].empty());
    // The library window's and the pin store's own checks run detached, among the probe's.
    for (const char* check :
         {"library_detached_refresh_loads_metadata", "library_saved_body_query_is_connected",
          "library_probe_created_no_window", "pin_private_preferences_roundtrip",
          "pin_future_preferences_preserved", "pin_invalid_state_rejected",
          "pin_recovery_restores_input", "pin_preferences_default_is_opaque_interactive"})
        EXPECT_EQ(verdict["checks"][check], true) << check;
}
