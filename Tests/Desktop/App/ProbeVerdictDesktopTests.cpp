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

ProbeRun runProgram(const QStringList& arguments) {
    const QTemporaryDir home;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("HOME", home.path());
    environment.insert("XDG_CONFIG_HOME", home.filePath("config"));
    environment.insert("XDG_DATA_HOME", home.filePath("data"));
    environment.insert("XDG_CACHE_HOME", home.filePath("cache"));
    environment.insert("QT_QPA_PLATFORM", "xcb");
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
