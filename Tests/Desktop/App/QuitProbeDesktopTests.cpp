// The quit probes run the way their harness runs them: the program as a child with a private
// home, temporary and runtime folder, judged by its standard output, exit status and the marker
// files it leaves.

#include "VistrelKit/Foundation/Json.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace vistrel;

namespace {

struct QuitRun {
    int status = -1;
    QByteArray output;
    QByteArray errors;
};

class QuitProbeRun {
public:
    // `temporary` stands for TMPDIR; by default a folder of the run's own.
    QuitRun run(const QString& flag, std::optional<QString> temporary = std::nullopt) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("HOME", m_home.path());
        environment.insert("XDG_CONFIG_HOME", m_home.filePath("config"));
        environment.insert("XDG_DATA_HOME", m_home.filePath("data"));
        environment.insert("XDG_CACHE_HOME", m_home.filePath("cache"));
        QDir().mkpath(m_home.filePath("runtime"));
        QFile::setPermissions(m_home.filePath("runtime"), QFileDevice::ReadOwner |
                                                              QFileDevice::WriteOwner |
                                                              QFileDevice::ExeOwner);
        environment.insert("XDG_RUNTIME_DIR", m_home.filePath("runtime"));
        QDir().mkpath(m_home.filePath("tmp"));
        environment.insert("TMPDIR", temporary.value_or(m_home.filePath("tmp")));
        environment.insert("QT_QPA_PLATFORM", "xcb");
        environment.remove("VISTREL_BUNDLE_IDENTIFIER");
        QProcess program;
        program.setProcessEnvironment(environment);
        program.start(QStringLiteral(VISTREL_PROGRAM), {flag});
        // A bound for a sanitised start on a busy machine, not a timing assumption.
        EXPECT_TRUE(program.waitForFinished(120'000)) << flag.toStdString();
        return {program.exitCode(), program.readAllStandardOutput(),
                program.readAllStandardError()};
    }

    QString home(const QString& name) const { return m_home.filePath(name); }

private:
    QTemporaryDir m_home;
};

QByteArray contents(const QString& path) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

Json marker(const Json& record, const char* name) {
    const QString root = QString::fromStdString(record["root"].get<std::string>());
    return Json::parse(contents(root + '/' + name).toStdString());
}

double uptime(const Json& record, const char* name) {
    return marker(record, name)["uptime"].get<double>();
}

QString file(const Json& record, const QString& name) {
    return QString::fromStdString(record["root"].get<std::string>()) + '/' + name;
}

// The request record printed once, exactly as "request.json" holds it, and what every quit
// probe's record says of the run.
Json expectRequestRecord(const QuitRun& run, std::size_t keys) {
    EXPECT_EQ(run.status, 0) << run.output.toStdString() << run.errors.toStdString();
    EXPECT_TRUE(run.output.endsWith('\n'));
    EXPECT_EQ(run.output.count('\n'), 1) << run.output.toStdString();
    const Json record = Json::parse(run.output.toStdString());
    EXPECT_EQ(run.output, contents(file(record, "request.json")) + '\n');
    EXPECT_EQ(record.size(), keys);
    EXPECT_EQ(record["checkpoint_revision"].get<std::uint64_t>(),
              record["saved_revision"].get<std::uint64_t>() + 1);
    EXPECT_EQ(record["app_active_at_quit"], false);
    EXPECT_EQ(record["visible_windows_at_quit"], 0);
    EXPECT_LT(record["quit_requested_uptime"].get<double>(),
              uptime(record, "native-quit-request.json"));
    return record;
}

// After the exit the store holds the newer edit at the revision the record promised.
void expectNewerEditStored(const Json& record) {
    const QString id = QString::fromStdString(record["document_id"].get<std::string>());
    const Json stored =
        Json::parse(contents(file(record, "store/" + id + "/document.json")).toStdString());
    EXPECT_EQ(stored["revision"], record["checkpoint_revision"]);
    EXPECT_EQ(stored["edits"]["crop"]["width"], 600);
    EXPECT_EQ(stored["edits"]["crop"]["height"], 400);
}

} // namespace

TEST(QuitProbeDesktop, QuitWaitsForTheHeldClipboardCopy) {
    QuitProbeRun probe;
    const QuitRun run = probe.run("--self-test-quit-clipboard");
    const Json record = expectRequestRecord(run, 10);
    EXPECT_TRUE(record["pasteboard"].get<std::string>().starts_with(
        "com.brennick.vistrel.probe.quit-copy."));
    EXPECT_EQ(record["producer_blocked_at_quit"], true);
    EXPECT_EQ(record["pending_copies_at_quit"], 1);

    // The producer was held across the quit request and released a quarter second later.
    const double started = uptime(record, "producer-started.json");
    const double quit = uptime(record, "native-quit-request.json");
    const double released = uptime(record, "gate-released.json");
    const double finished = uptime(record, "producer-finished.json");
    EXPECT_LT(started, quit);
    EXPECT_GE(released - quit, 0.25);
    EXPECT_LT(released, finished);
    const Json completion = marker(record, "completion.json");
    EXPECT_EQ(completion["result"], "copied");
    EXPECT_GE(completion["uptime"].get<double>(), finished);
    EXPECT_EQ(completion["visible_windows"], 0);
    EXPECT_EQ(completion["app_active"], false);

    const QByteArray expected = contents(file(record, "expected.png"));
    EXPECT_FALSE(expected.isEmpty());
    EXPECT_EQ(contents(file(record, "copied.png")), expected);
    expectNewerEditStored(record);
}

TEST(QuitProbeDesktop, QuitWaitsForThePNGWriteInProgress) {
    QuitProbeRun probe;
    const QuitRun run = probe.run("--self-test-quit-png");
    const Json record = expectRequestRecord(run, 10);
    EXPECT_EQ(record["saved_pixels"], Json::array({800, 500}));
    EXPECT_EQ(record["checkpoint_crop"], Json::array({600, 400}));
    EXPECT_EQ(record["pending_exports_at_quit"], 1);
    EXPECT_EQ(marker(record, "native-quit-request.json")["pending_exports"], 1);

    const double started = uptime(record, "writer-started.json");
    const double finished = uptime(record, "writer-finished.json");
    EXPECT_GE(finished - started, 0.25);
    EXPECT_LT(uptime(record, "native-quit-request.json"), finished);
    EXPECT_EQ(marker(record, "completion.json")["result"], "saved");

    // The export holds the first edit's render: 800 × 500, the pixels of "expected.png".
    const QImage saved(file(record, "saved.png"));
    const QImage expected(file(record, "expected.png"));
    ASSERT_EQ(saved.size(), QSize(800, 500));
    EXPECT_EQ(saved.convertToFormat(QImage::Format_ARGB32),
              expected.convertToFormat(QImage::Format_ARGB32));
    expectNewerEditStored(record);
}

TEST(QuitProbeDesktop, QuitEndsWithTheDragOutStillActive) {
    QuitProbeRun probe;
    const QuitRun run = probe.run("--self-test-quit-promise");
    const Json record = expectRequestRecord(run, 11);
    EXPECT_EQ(record["active_drag_retained"], true);
    EXPECT_EQ(record["item_types"], Json::array({"public.file-url", "public.png"}));
    EXPECT_EQ(marker(record, "native-quit-request.json")["active_drag_retained"], true);

    // First the drag's file in the shot drag folder, then the idle one in the probe's folder.
    const Json items = record["retained_items"];
    ASSERT_EQ(items.size(), 2u);
    const QString dragged = QString::fromStdString(items[0].get<std::string>());
    const QString idle = QString::fromStdString(items[1].get<std::string>());
    EXPECT_TRUE(dragged.startsWith(probe.home("runtime/Vistrel-ShotDrags/")))
        << dragged.toStdString();
    EXPECT_TRUE(idle.startsWith(file(record, "idle-drag/"))) << idle.toStdString();
    const QByteArray expected = contents(file(record, "expected.png"));
    EXPECT_EQ(contents(dragged), expected);
    EXPECT_EQ(contents(idle), expected);

    const QString id = QString::fromStdString(record["document_id"].get<std::string>());
    EXPECT_EQ(contents(file(record, "source-original.png")),
              contents(file(record, "store/" + id + "/source.png")));
    expectNewerEditStored(record);
}

TEST(QuitProbeDesktop, AProbeFolderThatCannotBeMadeEndsInOneFailureLine) {
    QuitProbeRun probe;
    // The temporary folder lies below a regular file.
    QFile blocker(probe.home("blocker"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const struct {
        const char* flag;
        bool namesRoot;
    } cases[] = {{"--self-test-quit-clipboard", false},
                 {"--self-test-quit-png", false},
                 {"--self-test-quit-promise", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flag);
        const QuitRun run = probe.run(c.flag, probe.home("blocker/tmp"));
        EXPECT_EQ(run.status, 1);
        EXPECT_TRUE(run.errors.isEmpty()) << run.errors.toStdString();
        ASSERT_TRUE(run.output.endsWith("}\n")) << run.output.toStdString();
        EXPECT_EQ(run.output.count('\n'), 1);
        const Json failure = Json::parse(run.output.toStdString());
        // Compact, with sorted keys and escaped slashes.
        EXPECT_EQ(run.output, *JsonText::serialize(failure, {.escapesSlashes = true}) + '\n');
        EXPECT_EQ(failure.size(), 5u);
        EXPECT_EQ(failure["passed"], false);
        EXPECT_EQ(failure["visible_windows"], 0);
        EXPECT_TRUE(failure["error"].is_string());
        EXPECT_EQ(failure["root"].get<std::string>().empty(), !c.namesRoot);
    }
}
