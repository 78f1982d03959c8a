#pragma once

#include <sys/prctl.h>
#include <sys/types.h>
#include <unistd.h>

namespace vistrel::testing {

// Permissions mean nothing to root: while this lives, a test run as root acts as the user
// "nobody", so a read-only folder refuses it as it refuses anyone else. Files made meanwhile
// belong to that user and must go before this does. The switch holds for every thread of the
// process: keep it around synchronous steps that no background file work overlaps.
class UnprivilegedUser {
public:
    UnprivilegedUser()
        : m_switched(geteuid() == 0) {
        // Real and effective ids both, as access() checks the real one; the saved id stays root's
        // so that the rights come back.
        if (m_switched && (setresgid(nobody, nobody, 0) != 0 || setresuid(nobody, nobody, 0) != 0))
            restore();
    }
    ~UnprivilegedUser() { restore(); }
    UnprivilegedUser(const UnprivilegedUser&) = delete;
    UnprivilegedUser& operator=(const UnprivilegedUser&) = delete;

    // False when the test still runs with root's rights.
    bool isActive() const { return geteuid() != 0; }

private:
    void restore() {
        if (!m_switched)
            return;
        m_switched = false;
        (void)setresuid(0, 0, 0);
        (void)setresgid(0, 0, 0);
        // A change of ids makes the process undumpable, which stops the leak checker from
        // inspecting it at exit.
        (void)prctl(PR_SET_DUMPABLE, 1);
    }

    static constexpr uid_t nobody = 65534;
    bool m_switched;
};

} // namespace vistrel::testing
