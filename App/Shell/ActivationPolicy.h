#pragma once

#include <QObject>

namespace vistrel {

// How the application shows itself. Accessory windows stay out of the task bar; under the
// prohibited policy no window of the process may become visible: one that is shown is hidden at
// once and counted, so the hidden probes can report it.
class ActivationPolicy : public QObject {
    Q_OBJECT

public:
    // The numbers by which the policies are reported.
    enum class Kind { regular = 0, accessory = 1, prohibited = 2 };

    static ActivationPolicy& shared();

    // True when the host accepted the policy; it refuses only without an application object.
    bool set(Kind kind);
    Kind current() const { return m_kind; }
    // Whether nothing of this process can be seen or used: the prohibited policy, the
    // application not active and none of its windows shown. The built-in checks run only then.
    bool isHiddenRun() const;
    // Windows that tried to appear under the prohibited policy.
    int refusedWindowCount() const { return m_refusedWindows; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Kind m_kind = Kind::regular;
    bool m_filterInstalled = false;
    int m_refusedWindows = 0;
};

} // namespace vistrel
