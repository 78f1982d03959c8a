#include "ShellFakes.h"

#include "App/Shell/ActivationPolicy.h"
#include "App/Shell/ProbeDispatch.h"

#include "VistrelKit/Foundation/Json.h"
#include "VistrelKit/Runtime/EventLoop.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace vistrel;
using namespace vistrel::testing;

namespace {

using Entry = ProbeDispatch::Entry;

Entry reporting(Json result) {
    return {[result]() -> Task<Json> { co_return result; }, {}};
}

Entry throwing(const char* message) {
    return {[message]() -> Task<Json> {
                throw std::runtime_error(message);
                co_return Json{};
            },
            {}};
}

// The policy the program's entry point sets for `arguments`, for as long as a test runs.
class LaunchPolicy {
public:
    explicit LaunchPolicy(const QStringList& arguments) {
        ActivationPolicy::shared().set(CommandLine(arguments).activationPolicy());
    }
    ~LaunchPolicy() { ActivationPolicy::shared().set(ActivationPolicy::Kind::regular); }
    LaunchPolicy(const LaunchPolicy&) = delete;
    LaunchPolicy& operator=(const LaunchPolicy&) = delete;
};

void waitForExit(const std::vector<int>& exits) {
    QElapsedTimer timer;
    timer.start();
    runUntil([&] { return !exits.empty() || timer.elapsed() > 2'000; });
}

// A delegate launched with `arguments` over the given probes; its exits are recorded.
struct Probed {
    std::vector<int> exits;
    LaunchPolicy policy;
    ShellFixture shell;
    Probed(QStringList arguments, ProbeDispatch::Entries probes)
        : policy(arguments)
        , shell(std::move(arguments), [&](AppDelegate::Environment& environment) {
            environment.probes = std::move(probes);
            environment.probeExit = [this](int status) { exits.push_back(status); };
            // Tests before this one may have left a window of this process focused.
            if (ActivationPolicy::shared().current() == ActivationPolicy::Kind::prohibited)
                environment.probeRunsHidden = [] { return true; };
        }) {
        shell.delegate->applicationDidFinishLaunching();
        waitForExit(exits);
    }
};

} // namespace

TEST(ProbeDispatchTable, TheFirstFlagOfAGroupWins) {
    const struct {
        QStringList arguments;
        ProbeDispatch::Group group;
        std::optional<QString> expected;
    } cases[] = {
        {{"vistrel", "--self-test-storage", "--self-test-object-editing"},
         ProbeDispatch::Group::launch,
         "--self-test-object-editing"},
        {{"vistrel", "--self-test-file-promise", "--design-review"},
         ProbeDispatch::Group::launch,
         "--design-review"},
        {{"vistrel", "--self-test-quit-output-failure", "--self-test-layout"},
         ProbeDispatch::Group::afterWorkspace,
         "--self-test-layout"},
        {{"vistrel", "--self-test-layout"}, ProbeDispatch::Group::launch, std::nullopt},
        {{"vistrel", "--self-test-storagex"}, ProbeDispatch::Group::launch, std::nullopt},
        {{"vistrel", "--sample"}, ProbeDispatch::Group::afterWorkspace, std::nullopt},
    };
    for (const auto& c : cases) {
        const auto row = ProbeDispatch::firstPresent(c.group, CommandLine(c.arguments));
        EXPECT_EQ(row ? std::optional<QString>(row->flag) : std::nullopt, c.expected)
            << c.arguments.join(' ').toStdString();
    }
    EXPECT_EQ(ProbeDispatch::table().size(), 33u);
}

TEST(ProbeDispatchTable, CheckMapsMergeLaterValuesOverEarlierOnes) {
    const Json merged =
        ProbeDispatch::mergedChecks({[] {
                                         return std::map<QString, bool>{{"a", true}, {"b", false}};
                                     },
                                     [] {
                                         return std::map<QString, bool>{{"b", true}, {"c", true}};
                                     }},
                                    "scope text");
    EXPECT_EQ(merged, Json::parse(R"({"passed": true, "check_count": 3, "scope": "scope text",
                                      "checks": {"a": true, "b": true, "c": true}})"));

    const Json failed = ProbeDispatch::mergedChecks(
        {[] {
             return std::map<QString, bool>{{"a", true}};
         },
         []() -> std::map<QString, bool> { throw std::runtime_error("quit gate broke"); }},
        "scope");
    EXPECT_EQ(failed, Json({{"passed", false}, {"failure", "quit gate broke"}}));
}

TEST(ProbeDispatchLaunch, AFirstGroupProbeRunsBeforeAnythingIsBuilt) {
    Probed run({"vistrel", "--self-test-storage", "--self-test-object-editing", "--self-test"},
               {{"--self-test-object-editing", reporting({{"passed", true}, {"steps", 4}})}});
    EXPECT_EQ(run.exits, std::vector<int>({0}));
    EXPECT_EQ(run.shell.delegate->workspace(), nullptr);
    EXPECT_EQ(run.shell.delegate->statusMenu(), nullptr);
}

TEST(ProbeDispatchLaunch, AThrowingProbeEndsWithAFailedVerdict) {
    Probed run({"vistrel", "--self-test-shot-drag"},
               {{"--self-test-shot-drag", throwing("drag refused")}});
    EXPECT_EQ(run.exits, std::vector<int>({1}));
}

TEST(ProbeDispatchLaunch, AProbeThisBuildLacksFailsInsteadOfLaunching) {
    Probed run({"vistrel", "--self-test-storage"}, {});
    EXPECT_EQ(run.exits, std::vector<int>({1}));
    EXPECT_EQ(run.shell.delegate->workspace(), nullptr);
}

TEST(ProbeDispatchLaunch, ACheckSetRunsInsideTheLaunch) {
    ProbeDispatch::Entries probes;
    probes["--self-test-capture-region"] = {{}, {[] {
                                                return std::map<QString, bool>{{"restores", true}};
                                            }}};
    Probed run({"vistrel", "--self-test-capture-region"}, std::move(probes));
    EXPECT_EQ(run.exits, std::vector<int>({0}));
}

TEST(ProbeDispatchLaunch, ASecondGroupProbeFindsTheWorkspace) {
    ShellShotWorkspace* seen = nullptr;
    std::vector<int> exits;
    AppDelegate* delegate = nullptr;
    ShellFixture shell(
        {"vistrel", "--self-test-layout", "--allow-visible-ui", "--allow-all-displays"},
        [&](AppDelegate::Environment& environment) {
            environment.probes["--self-test-layout"] = {[&]() -> Task<Json> {
                                                            seen = delegate->workspace();
                                                            exits.push_back(0);
                                                            co_return Json{};
                                                        },
                                                        {}};
            environment.probeExit = [&](int status) { exits.push_back(status); };
        });
    delegate = shell.delegate.get();
    shell.delegate->applicationDidFinishLaunching();
    waitForExit(exits);
    // The probe reports by itself; the dispatch adds no verdict of its own.
    EXPECT_EQ(exits, std::vector<int>({0}));
    EXPECT_EQ(seen, shell.workspace.get());
    EXPECT_EQ(delegate->statusMenu(), nullptr);
}

TEST(ProbeDispatchLaunch, AVisibleRunNeverPasses) {
    Probed run(
        {"vistrel", "--self-test-window-order", "--allow-visible-ui", "--allow-all-displays"}, {});
    EXPECT_EQ(run.exits, std::vector<int>({1}));
    EXPECT_NE(run.shell.delegate->workspace(), nullptr);
}
