#pragma once

// openbox on the test's private display, for windows that must behave under a real window
// manager: focus it gives, frames it draws, levels it keeps. Ends with the object.

#include "Desktop/Support/DesktopProcess.h"

#include <QFile>
#include <QProcess>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace vistrel::testing {

class WindowManager {
public:
    WindowManager()
        : m_xcb(xcb_connect(nullptr, nullptr)) {
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_xcb)).data->root;
        m_process.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
        m_process.waitForStarted(5000);
        // Up once it manages a window of ours: it names its check window on the root before
        // it has taken over the windows already there.
        const xcb_window_t probe = xcb_generate_id(m_xcb);
        xcb_create_window(m_xcb, XCB_COPY_FROM_PARENT, probe, m_root, 0, 0, 16, 16, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
        xcb_map_window(m_xcb, probe);
        xcb_flush(m_xcb);
        m_running = DesktopProcess::runEventsUntil([&] {
            const std::vector<xcb_window_t> managed = clients();
            return m_process.state() == QProcess::Running &&
                   std::find(managed.begin(), managed.end(), probe) != managed.end();
        });
        xcb_destroy_window(m_xcb, probe);
        xcb_flush(m_xcb);
    }
    ~WindowManager() {
        m_process.terminate();
        if (!m_process.waitForFinished(5000))
            m_process.kill();
        m_process.waitForFinished(5000);
        // openbox leaves its client lists on the root: later tests of the display would take
        // them for a window manager's and miss every window mapped since.
        for (const char* property : {"_NET_CLIENT_LIST", "_NET_CLIENT_LIST_STACKING"})
            xcb_delete_property(m_xcb, m_root, atom(property));
        // A reply before closing: the server may drop what a closed connection left unread.
        std::free(xcb_get_input_focus_reply(m_xcb, xcb_get_input_focus(m_xcb), nullptr));
        xcb_disconnect(m_xcb);
    }

    bool isRunning() const { return m_running; }

    // The client windows it manages (_NET_CLIENT_LIST).
    std::vector<xcb_window_t> clients() { return windows("_NET_CLIENT_LIST"); }

    // Processor time the window manager used so far, in seconds.
    double processorSeconds() const {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(m_process.processId()));
        if (!stat.open(QIODevice::ReadOnly))
            return 0;
        // The fields after the command name, which is in parentheses: utime is the 12th.
        const QList<QByteArray> fields = stat.readAll().split(')').last().trimmed().split(' ');
        if (fields.size() < 13)
            return 0;
        return double(fields[11].toLongLong() + fields[12].toLongLong()) / sysconf(_SC_CLK_TCK);
    }

private:
    struct FreeReply {
        void operator()(void* reply) const { std::free(reply); }
    };

    xcb_atom_t atom(const char* name) {
        const std::unique_ptr<xcb_intern_atom_reply_t, FreeReply> reply(xcb_intern_atom_reply(
            m_xcb, xcb_intern_atom(m_xcb, 0, std::uint16_t(std::strlen(name)), name), nullptr));
        return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    }

    std::vector<xcb_window_t> windows(const char* property) {
        const xcb_atom_t name = atom(property);
        if (name == XCB_ATOM_NONE)
            return {};
        const std::unique_ptr<xcb_get_property_reply_t, FreeReply> reply(xcb_get_property_reply(
            m_xcb, xcb_get_property(m_xcb, 0, m_root, name, XCB_ATOM_WINDOW, 0, 1024), nullptr));
        if (!reply || reply->format != 32)
            return {};
        const auto* values = static_cast<const xcb_window_t*>(xcb_get_property_value(reply.get()));
        return {values, values + xcb_get_property_value_length(reply.get()) / 4};
    }

    xcb_connection_t* m_xcb;
    xcb_window_t m_root = 0;
    QProcess m_process;
    bool m_running = false;
};

// Processor time this process used so far, in seconds.
inline double processorSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

} // namespace vistrel::testing
