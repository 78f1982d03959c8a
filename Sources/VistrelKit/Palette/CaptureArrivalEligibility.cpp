#include "VistrelKit/Palette/CaptureArrivalEligibility.h"

namespace vistrel {

bool CaptureArrivalEligibility::present(double now) {
    if (m_deadline || m_consumed)
        return false;
    m_deadline = now + timeout;
    return true;
}

CaptureArrivalEligibility::Decision CaptureArrivalEligibility::evaluate(double now, bool onScreen,
                                                                        bool previewReady) {
    if (m_consumed || !m_deadline)
        return Decision::none;
    if (*m_deadline <= now) {
        m_consumed = true;
        return Decision::finish;
    }
    if (!onScreen || !previewReady)
        return Decision::wait;
    m_consumed = true;
    return Decision::play;
}

void CaptureArrivalEligibility::cancel() {
    m_consumed = true;
}

void CaptureArrivalEligibility::stopIfPresented() {
    if (m_deadline)
        m_consumed = true;
}

} // namespace vistrel
