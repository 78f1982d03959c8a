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
    if (entry.quit) {
        startQuitProbe(entry.quit);
        return true;
    }
    if (row->reporting == ProbeDispatch::Reporting::checkSet) {
        FunctionalProbe::finish(ProbeDispatch::mergedChecks(entry.checks, row->scope),
                                m_probeRunsHidden(), m_probeExit);
        return true;
    }
    m_tasks.spawn(runProbe(entry, row->reporting, m_probeRunsHidden, m_probeExit));
    return true;
}

void AppDelegate::startQuitProbe(const std::shared_ptr<ShellQuitProbe>& probe) {
    std::shared_ptr<ShellShotWorkspace> workspace;
    try {
        workspace = probe->makeWorkspace();
    } catch (const std::exception& error) {
        probe->fail(QString::fromUtf8(error.what()));
        return;
    }
    // The probe's workspace is the application's: the quit sequence drains and writes it.
    m_workspace = workspace;
    QPointer<AppDelegate> self(this);
    m_tasks.spawn(probe->run(std::move(workspace), [self] {
        if (self)
            self->terminate();
    }));
}

ShellQuitProbe* AppDelegate::quitProbeOnCommandLine() const {
    for (const char* flag :
         {"--self-test-quit-png", "--self-test-quit-clipboard", "--self-test-quit-promise"}) {
        const auto found = m_probes.find(QString::fromLatin1(flag));
        if (m_commandLine.has(QString::fromLatin1(flag)) && found != m_probes.end() &&
            found->second.quit)
            return found->second.quit.get();
    }
    return nullptr;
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
