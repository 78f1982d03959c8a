#pragma once

#include <optional>

namespace vistrel {

// Whether a new shot window plays its arrival effect: one chance, within a short window after the
// presentation began. Once consumed nothing arms it again, so a window focused or reopened later
// never replays its arrival.
class CaptureArrivalEligibility {
public:
    static constexpr double timeout = 0.6;

    enum class Decision { wait, play, finish, none };

    // now is in seconds of system uptime; true when the presentation began.
    bool present(double now);
    Decision evaluate(double now, bool onScreen, bool previewReady);
    void cancel();
    void stopIfPresented();

    std::optional<double> deadline() const { return m_deadline; }
    bool consumed() const { return m_consumed; }

private:
    std::optional<double> m_deadline;
    bool m_consumed = false;
};

} // namespace vistrel
