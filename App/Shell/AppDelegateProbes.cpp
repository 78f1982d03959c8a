// Self-test probe dispatch: the first probe flag of a launch point takes the launch over.

#include "App/Shell/AppDelegate.h"

#include "VistrelKit/Foundation/Json.h"

#include <exception>

namespace vistrel {

bool AppDelegate::dispatchProbe(ProbeDispatch::Group group) {
    const auto row = ProbeDispatch::firstPresent(group, m_commandLine);
    if (!row)
        return false;
    const auto found = m_probes.find(row->flag);
    if (found == m_probes.end()) {
        FunctionalProbe::finish(FunctionalProbe::unavailable(), m_probeRunsHidden(), m_probeExit);
        return true;
    }
    const ProbeDispatch::Entry& entry = found->second;
    if (row->reporting == ProbeDispatch::Reporting::checkSet) {
        FunctionalProbe::finish(ProbeDispatch::mergedChecks(entry.checks, row->scope),
                                m_probeRunsHidden(), m_probeExit);
        return true;
    }
    m_tasks.spawn(runProbe(entry, row->reporting, m_probeRunsHidden, m_probeExit));
    return true;
}

Task<void> AppDelegate::runProbe(ProbeDispatch::Entry entry, ProbeDispatch::Reporting reporting,
                                 std::function<bool()> runsHidden, FunctionalProbe::Exit exit) {
    Json result;
    try {
        result = co_await entry.run();
    } catch (const std::exception& error) {
        // Only a probe that may fail is turned into a verdict; any other keeps its own report.
        if (reporting != ProbeDispatch::Reporting::resultOrFailure)
            throw;
        result = {{"passed", false}, {"failure", error.what()}};
    }
    if (reporting != ProbeDispatch::Reporting::ownReport)
        FunctionalProbe::finish(std::move(result), runsHidden(), exit);
}

} // namespace vistrel
