#include "App/Shell/ProbeDispatch.h"

#include "App/Shell/CommandLine.h"

#include "VistrelKit/Foundation/Json.h"

#include <exception>

namespace vistrel {

namespace {

using Group = ProbeDispatch::Group;
using Reporting = ProbeDispatch::Reporting;

const QString recoveryScope = QStringLiteral(
    "Production recovery/history, injected HotKeys registry/readers, Quit notice decisions and "
    "AppDelegate early Quit gate with private stores/pasteboard. No OS registration/settings "
    "writes, actual chord observation, guide opening, visible UI/rendering, screen, capture or "
    "audio.");
const QString platformScope = QStringLiteral(
    "Injected login/stop registries, onboarding state transitions and hidden production "
    "controller callbacks; no OS registration, preferences mutation or view rendering.");
const QString regionScope = QStringLiteral(
    "Generated source geometry and local native event handlers, private in-memory store. No UI "
    "rendering, OS input, screen capture or real preferences writes.");

} // namespace

const std::vector<ProbeDispatch::Row>& ProbeDispatch::table() {
    static const std::vector<Row> rows{
        {"--self-test-object-editing", Group::launch, Reporting::resultOrFailure, {}},
        {"--self-test-output-projection", Group::launch, Reporting::resultOrFailure, {}},
        {"--self-test-image-composition", Group::launch, Reporting::resultOrFailure, {}},
        {"--self-test-scroll-capture", Group::launch, Reporting::resultOrFailure, {}},
        {"--self-test-feedback-playback", Group::launch, Reporting::result, {}},
        {"--self-test-hotkey-delivery", Group::launch, Reporting::result, {}},
        {"--self-test-shot-drag", Group::launch, Reporting::resultOrFailure, {}},
        {"--self-test-output-preferences", Group::launch, Reporting::resultOrFailure, {}},
        {"--self-test-shortcut-recovery", Group::launch, Reporting::checkSet, recoveryScope},
        {"--self-test-recording-target", Group::launch, Reporting::resultOrFailure, {}},
        {"--self-test-recording-lifecycle", Group::launch, Reporting::resultOrFailure, {}},
        {"--self-test-capture-region", Group::launch, Reporting::checkSet, regionScope},
        {"--self-test-delayed-capture", Group::launch, Reporting::result, {}},
        {"--self-test-clip-countdown", Group::launch, Reporting::resultOrFailure, {}},
        {"--self-test-recording-stop", Group::launch, Reporting::checkSet, platformScope},
        {"--self-test-clip-functional", Group::launch, Reporting::result, {}},
        {"--self-test-editor-tools", Group::launch, Reporting::result, {}},
        {"--self-test-text-functional", Group::launch, Reporting::resultOrFailure, {}},
        {"--design-review", Group::launch, Reporting::ownReport, {}},
        {"--self-test-localization", Group::launch, Reporting::ownReport, {}},
        {"--self-test-quit-promise", Group::launch, Reporting::ownReport, {}},
        {"--self-test-quit-png", Group::launch, Reporting::ownReport, {}},
        {"--self-test-quit-clipboard", Group::launch, Reporting::ownReport, {}},
        {"--self-test-capture-lifecycle", Group::launch, Reporting::ownReport, {}},
        {"--self-test-hidden-editor", Group::launch, Reporting::ownReport, {}},
        {"--self-test-hidden-lifecycle", Group::launch, Reporting::ownReport, {}},
        {"--self-test-recent-copy", Group::launch, Reporting::ownReport, {}},
        {"--self-test-storage", Group::launch, Reporting::ownReport, {}},
        {"--self-test-file-promise", Group::launch, Reporting::ownReport, {}},
        {"--self-test", Group::afterWorkspace, Reporting::ownReport, {}},
        {"--self-test-layout", Group::afterWorkspace, Reporting::ownReport, {}},
        {"--self-test-window-order", Group::afterWorkspace, Reporting::ownReport, {}},
        {"--self-test-quit-output-failure", Group::afterWorkspace, Reporting::ownReport, {}},
    };
    return rows;
}

std::optional<ProbeDispatch::Row> ProbeDispatch::firstPresent(Group group,
                                                              const CommandLine& commandLine) {
    for (const Row& row : table()) {
        if (row.group == group && commandLine.has(row.flag))
            return row;
    }
    return std::nullopt;
}

Json ProbeDispatch::mergedChecks(const std::vector<Checks>& checks, const QString& scope) {
    std::map<QString, bool> merged;
    try {
        for (const Checks& check : checks) {
            for (const auto& [name, passed] : check())
                merged[name] = passed;
        }
    } catch (const std::exception& error) {
        return {{"passed", false}, {"failure", error.what()}};
    }
    Json map = Json::object();
    bool passed = true;
    for (const auto& [name, value] : merged) {
        map[name.toStdString()] = value;
        passed = passed && value;
    }
    return {{"passed", passed},
            {"checks", map},
            {"check_count", merged.size()},
            {"scope", scope.toStdString()}};
}

} // namespace vistrel
