// The program run the way a probe harness runs it: a hidden flag, a private home, and only its
// standard output and exit status to go by.

#include "VistrelKit/Foundation/Json.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <xcb/xcb.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

using namespace vistrel;

namespace {

struct ProbeRun {
    int status = -1;
    QByteArray output;
    QByteArray errors;
};

// Settings, data, cache and temporary files of the run's own, under `home`.
QProcessEnvironment probeEnvironment(const QTemporaryDir& home, const QString& identity) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("HOME", home.path());
    environment.insert("XDG_CONFIG_HOME", home.filePath("config"));
    environment.insert("XDG_DATA_HOME", home.filePath("data"));
    environment.insert("XDG_CACHE_HOME", home.filePath("cache"));
    QDir().mkpath(home.filePath("tmp"));
    environment.insert("TMPDIR", home.filePath("tmp"));
    environment.insert("QT_QPA_PLATFORM", "xcb");
    environment.remove("VISTREL_BUNDLE_IDENTIFIER");
    if (!identity.isEmpty())
        environment.insert("VISTREL_BUNDLE_IDENTIFIER", identity);
    return environment;
}

void start(QProcess& program, const QStringList& arguments, const QTemporaryDir& home,
           const QString& identity = {}) {
    program.setProcessEnvironment(probeEnvironment(home, identity));
    program.start(QStringLiteral(VISTREL_PROGRAM), arguments);
}

ProbeRun finished(QProcess& program) {
    // A bound for a sanitised start on a busy machine, not a timing assumption.
    EXPECT_TRUE(program.state() == QProcess::NotRunning || program.waitForFinished(120'000))
        << program.arguments().join(' ').toStdString();
    return {program.exitCode(), program.readAllStandardOutput(), program.readAllStandardError()};
}

ProbeRun runProgram(const QStringList& arguments, const QString& identity = {},
                    const QTemporaryDir& home = QTemporaryDir()) {
    QProcess program;
    start(program, arguments, home, identity);
    return finished(program);
}

std::vector<std::string> keysOf(const Json& object) {
    std::vector<std::string> keys;
    for (const auto& [key, value] : object.items())
        keys.push_back(key);
    return keys;
}

// Counts the windows mapped on the display while it lives: a hidden run maps none.
class MapWatch {
public:
    MapWatch()
        : m_xcb(xcb_connect(nullptr, nullptr)) {
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(m_xcb)).data->root;
        const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(m_xcb, root, XCB_CW_EVENT_MASK, &mask);
        sync();
    }
    ~MapWatch() { xcb_disconnect(m_xcb); }
    MapWatch(const MapWatch&) = delete;
    MapWatch& operator=(const MapWatch&) = delete;

    int maps() {
        sync();
        while (xcb_generic_event_t* event = xcb_poll_for_event(m_xcb)) {
            if ((event->response_type & 0x7f) == XCB_MAP_NOTIFY)
                ++m_maps;
            std::free(event);
        }
        return m_maps;
    }

private:
    // A round trip: the server has sent every event before its reply.
    void sync() {
        std::free(xcb_get_input_focus_reply(m_xcb, xcb_get_input_focus(m_xcb), nullptr));
    }

    xcb_connection_t* m_xcb;
    int m_maps = 0;
};

// Takes the desktop's clipboard over and over, as another program writing to it would, until
// it goes.
class ClipboardWriter {
public:
    void write() {
        auto writer = std::make_unique<QProcess>();
        // In the foreground until the next writer takes the clipboard over.
        writer->start("xclip", {"-i", "-quiet", "-selection", "clipboard"});
        if (writer->waitForStarted()) {
            writer->write("written meanwhile");
            // No event loop runs here to write it later.
            writer->waitForBytesWritten();
            writer->closeWriteChannel();
        }
        m_writers.push_back(std::move(writer));
    }
    ~ClipboardWriter() {
        for (const auto& writer : m_writers) {
            writer->kill();
            writer->waitForFinished();
        }
    }

private:
    std::vector<std::unique_ptr<QProcess>> m_writers;
};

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
    // The library window's, the pin store's and the automation capture's own checks run
    // among the probe's.
    for (const char* check :
         {"library_detached_refresh_loads_metadata", "library_saved_body_query_is_connected",
          "library_probe_created_no_window", "pin_private_preferences_roundtrip",
          "pin_future_preferences_preserved", "pin_invalid_state_rejected",
          "pin_recovery_restores_input", "pin_preferences_default_is_opaque_interactive",
          "automation_capture_waits_for_durable_document_id",
          "automation_result_matches_real_synthetic_crop",
          "automation_copy_resolves_closed_document_on_private_board",
          "automation_cancel_discards_late_capture_without_releasing_worker_early"})
        EXPECT_EQ(verdict["checks"][check], true) << check;
}

TEST(ProbeVerdictDesktop, ThePlatformProbeHoldsTheStopChordAndSetupToTheirRulesUnseen) {
    const QTemporaryDir home;
    MapWatch watch;
    const ProbeRun run = runProgram({"--self-test-recording-stop"}, {}, home);
    ASSERT_EQ(run.status, 0) << run.output.toStdString() << run.errors.toStdString();
    const Json verdict = Json::parse(run.output.toStdString());
    EXPECT_EQ(keysOf(verdict),
              std::vector<std::string>({"check_count", "checks", "inactive_invisible", "passed",
                                        "scope", "visual_validation"}));
    EXPECT_EQ(verdict["passed"], true);
    EXPECT_EQ(verdict["inactive_invisible"], true);
    EXPECT_EQ(verdict["scope"],
              "Injected login/stop registries, onboarding state transitions and hidden "
              "production controller callbacks; no OS registration, preferences mutation or "
              "view rendering.");
    const std::vector<std::string> names = {
        // The stop chord's.
        "construction_has_no_registration", "start_registers_once", "registered_is_not_received",
        "correct_stop_chord_requested", "foreign_identity_ignored", "actual_receipt_counted",
        "cleanup_failure_reported", "cleanup_failure_suppresses_routing",
        "start_does_not_overlap_failed_cleanup", "cleanup_retry_then_rebind",
        "old_event_rejected_after_rebind", "new_event_received", "stop_is_idempotent",
        "destruction_disposes_and_queued_callback_is_weak", "collision_returns_false",
        "failed_registration_never_routes",
        // The setup flow's.
        "login_default_on_in_coexist", "draft_hides_login_status", "permission_blocks_start",
        "keys_block_start", "checklist_updates_without_next", "start_waits_for_honest_approval",
        "pending_does_not_reregister", "explicit_pending_completion", "single_completion",
        "explicit_opt_out_preserved",
        // The login item's and the setup window's.
        "login_read_has_no_registration_side_effect", "login_explicit_enable_reports_approval",
        "login_explicit_disable_reports_real_status", "login_failure_does_not_claim_enabled",
        "setup_without_permission_cannot_finish", "setup_all_rows_visible_and_login_default_on",
        "setup_explicit_start_applies_once_and_waits_for_approval",
        "setup_repeated_pending_start_does_not_register_again",
        "setup_explicit_pending_approval_action_completes_without_service_change",
        "setup_native_duplicate_completion_is_ignored", "setup_close_does_not_repeat_completion",
        "setup_later_records_review_without_login_mutation"};
    EXPECT_EQ(verdict["check_count"], names.size());
    EXPECT_EQ(verdict["checks"].size(), names.size());
    for (const std::string& name : names)
        EXPECT_EQ(verdict["checks"][name], true) << name;
    EXPECT_EQ(watch.maps(), 0);
    // No login item was made.
    EXPECT_TRUE(QDir(home.filePath("config/autostart"))
                    .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)
                    .isEmpty());
}

TEST(ProbeVerdictDesktop, TheTextProbeChecksAHiddenShotAndLeavesNothingBehind) {
    const QTemporaryDir home;
    MapWatch watch;
    const ProbeRun run = runProgram({"--self-test-text-functional"}, {}, home);
    ASSERT_EQ(run.status, 0) << run.output.toStdString() << run.errors.toStdString();
    const Json verdict = Json::parse(run.output.toStdString());
    EXPECT_EQ(keysOf(verdict),
              std::vector<std::string>({"check_count", "checks", "inactive_invisible", "metrics",
                                        "passed", "scope", "visual_validation"}));
    EXPECT_EQ(verdict["passed"], true);
    EXPECT_EQ(verdict["check_count"], verdict["checks"].size());
    EXPECT_EQ(verdict["checks"]["general_pasteboard_unchanged"], true);
    EXPECT_EQ(verdict["metrics"]["source_large_utf8_bytes"], 786'432);
    EXPECT_EQ(watch.maps(), 0);
    // The private library is gone, and the shot's placement with it.
    EXPECT_TRUE(QDir(home.filePath("tmp"))
                    .entryList({"Vistrel-TextFunctional-*"}, QDir::AllEntries | QDir::Hidden)
                    .isEmpty());
    QFile settings(home.filePath("config/Vistrel/defaults.json"));
    const QByteArray stored =
        settings.open(QIODevice::ReadOnly) ? settings.readAll() : QByteArray();
    EXPECT_FALSE(stored.contains("shot.frame.")) << stored.toStdString();
}

TEST(ProbeVerdictDesktop, TheTextProbeFailsWhenTheClipboardChangesDuringItsRun) {
    const QTemporaryDir home;
    QProcess program;
    start(program, {"--self-test-text-functional"}, home);
    ClipboardWriter writer;
    // Another program writes all through the run, so some write falls inside the checks.
    const QDeadlineTimer bound(120'000);
    while (!program.waitForFinished(50) && !bound.hasExpired())
        writer.write();
    const ProbeRun run = finished(program);
    EXPECT_EQ(run.status, 1) << run.output.toStdString() << run.errors.toStdString();
    const Json verdict = Json::parse(run.output.toStdString());
    EXPECT_EQ(verdict["passed"], false);
    EXPECT_EQ(verdict["checks"]["general_pasteboard_unchanged"], false);
}
