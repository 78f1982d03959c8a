// Self-test probe dispatch: the first probe flag of a launch point takes the launch over.

#include "App/Shell/AppDelegate.h"

#include <exception>

namespace vistrel {

bool AppDelegate::dispatchProbe(ProbeDispatch::Group group) {
    const auto row = ProbeDispatch::firstPresent(group, m_commandLine);
    if (!row)
        return false;
    const bool visible = m_commandLine.activationPolicy() != ActivationPolicy::Kind::prohibited;
    const auto found = m_probes.find(row->flag);
    if (found == m_probes.end()) {
        FunctionalProbe::finish(FunctionalProbe::unavailable(), visible, m_probeExit);
        return true;
    }
    const ProbeDispatch::Entry& entry = found->second;
    if (row->reporting == ProbeDispatch::Reporting::checkSet) {
        FunctionalProbe::finish(ProbeDispatch::mergedChecks(entry.checks, row->scope), visible,
                                m_probeExit);
        return true;
    }
    m_tasks.spawn(runProbe(entry, row->reporting, visible, m_probeExit));
    return true;
}

Task<void> AppDelegate::runProbe(ProbeDispatch::Entry entry, ProbeDispatch::Reporting reporting,
                                 bool visible, FunctionalProbe::Exit exit) {
    QJsonObject result;
    try {
        result = co_await entry.run();
    } catch (const std::exception& error) {
        // Only a probe that may fail is turned into a verdict; any other keeps its own report.
        if (reporting != ProbeDispatch::Reporting::resultOrFailure)
            throw;
        result = {{QStringLiteral("passed"), false},
                  {QStringLiteral("failure"), QString::fromUtf8(error.what())}};
    }
    if (reporting != ProbeDispatch::Reporting::ownReport)
        FunctionalProbe::finish(std::move(result), visible, exit);
}

} // namespace vistrel
