#pragma once

#include "App/Shell/ShellQuitProbe.h"

#include "VistrelKit/Foundation/JsonFwd.h"
#include "VistrelKit/Runtime/Task.h"

#include <QString>

#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace vistrel {

class CommandLine;

// Which self-test flag starts which probe at which point of the launch, and how the probe's
// outcome ends the process. The first flag of a group present on the command line wins.
class ProbeDispatch {
public:
    enum class Group {
        // Before the single-instance test; nothing but the defaults and the capture service.
        launch,
        // Once the shot workspace exists.
        afterWorkspace,
    };
    enum class Reporting {
        // The probe's dictionary becomes the verdict.
        result,
        // As result; a thrown error becomes a failed verdict.
        resultOrFailure,
        // Check maps merged in order, inside the launch.
        checkSet,
        // The probe reports and ends the process itself.
        ownReport,
    };

    struct Row {
        QString flag;
        Group group;
        Reporting reporting;
        // Check sets only: what the checks cover.
        QString scope;
    };

    using Checks = std::function<std::map<QString, bool>()>;
    // What one probe runs.
    struct Entry {
        std::function<Task<Json>()> run;
        // Check sets: the check maps, merged in this order.
        std::vector<Checks> checks;
        // Quit probes: the launch installs its workspace and runs it in place of `run`.
        std::shared_ptr<ShellQuitProbe> quit;
    };
    using Entries = std::map<QString, Entry>;

    static const std::vector<Row>& table();
    static std::optional<Row> firstPresent(Group group, const CommandLine& commandLine);
    // {"passed", "checks", "check_count", "scope"}; a later map's value replaces an earlier one
    // of the same name. A throwing check makes the verdict {"passed": false, "failure"}.
    static Json mergedChecks(const std::vector<Checks>& checks, const QString& scope);
};

} // namespace vistrel
