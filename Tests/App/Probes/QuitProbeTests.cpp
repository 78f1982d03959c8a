// The quit probes' shared frame: the failure record and exit, the invisibility check and the
// clipboard probe's gate. Whole runs are the desktop tests', where the program quits for real.

#include "App/Probes/QuitClipboardGate.h"
#include "App/Probes/QuitPNGProbe.h"
#include "App/Probes/QuitPromiseProbe.h"

#include "VistrelKit/Foundation/Json.h"
#include "VistrelKit/Runtime/EventLoop.h"
#include "VistrelKit/Runtime/MainExecutor.h"

#include <QTemporaryDir>

#include "PrivateTemporaryFolder.h"

#include <gtest/gtest.h>

using namespace vistrel;
using namespace vistrel::testing;

namespace {

struct CaughtEnding {
    QByteArrayList printed;
    std::vector<int> exits;

    QuitProbe::Ending ending() {
        return {[this](const QByteArray& bytes) { printed.append(bytes); },
                [this](int status) { exits.push_back(status); }};
    }
};

Task<void> blockedThenCounted(QuitClipboardGate& gate, int& passed) {
    co_await gate.block();
    ++passed;
}

} // namespace

TEST(QuitProbeFailure, PrintsOneCompactSortedLineOnceAndExitsOne) {
    CaughtEnding caught;
    QuitPNGProbe probe(caught.ending());
    probe.fail("Export to a/b failed");
    probe.fail("A later failure");

    ASSERT_EQ(caught.printed.size(), 1);
    EXPECT_EQ(caught.printed[0], "{\"app_active\":false,\"error\":\"Export to a\\/b failed\","
                                 "\"passed\":false,\"root\":\"\",\"visible_windows\":0}\n");
    EXPECT_EQ(caught.exits, std::vector<int>{1});
}

TEST(QuitProbeFailure, ARunThatCanBeSeenFailsWithTheProbesOwnError) {
    // Tests run under the regular policy: exactly what a probe must refuse to run in.
    const PrivateTemporaryFolder temporary;
    const struct {
        std::function<std::unique_ptr<QuitProbe>(QuitProbe::Ending)> make;
        QString error;
    } cases[] = {
        {[](QuitProbe::Ending ending) { return std::make_unique<QuitPNGProbe>(ending); },
         "Quit probe must remain prohibited, inactive and invisible"},
        {[](QuitProbe::Ending ending) { return std::make_unique<QuitPromiseProbe>(ending); },
         errorDescription(ImageFailure::encoding)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error.toStdString());
        CaughtEnding caught;
        const std::unique_ptr<QuitProbe> probe = c.make(caught.ending());
        const std::shared_ptr<ShellShotWorkspace> workspace = probe->makeWorkspace();
        ASSERT_TRUE(probe->root());
        EXPECT_TRUE(probe->root()->path().startsWith(temporary.folder.path()));
        bool quitRequested = false;
        runUntilComplete(probe->run(workspace, [&] { quitRequested = true; }));

        ASSERT_EQ(caught.printed.size(), 1);
        const Json record = Json::parse(caught.printed[0].toStdString());
        EXPECT_EQ(record["error"], c.error.toStdString());
        EXPECT_EQ(record["root"], probe->root()->path().toStdString());
        EXPECT_EQ(caught.exits, std::vector<int>{1});
        EXPECT_FALSE(quitRequested);
    }
}

TEST(QuitClipboardGate, HoldsItsCallerUntilReleasedAndIgnoresAReleaseOfNobody) {
    QuitClipboardGate gate;
    gate.release();
    EXPECT_FALSE(gate.isHolding());

    int passed = 0;
    const auto held = spawnDetached(MainExecutor::shared(), blockedThenCounted(gate, passed));
    runUntil([&] { return gate.isHolding(); });
    EXPECT_EQ(passed, 0);
    gate.release();
    runUntilComplete(held);
    EXPECT_EQ(passed, 1);
    EXPECT_FALSE(gate.isHolding());
}
