#pragma once

// A system tray of its own on the X display, and a tray program started into it with a home of
// its own: what the shell's benchmarks run the real program against.

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>

namespace vistrel::benchmarks {

inline xcb_atom_t atom(xcb_connection_t* connection, const char* name) {
    const auto cookie = xcb_intern_atom(connection, 0, uint16_t(strlen(name)), name);
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&free)> reply(
        xcb_intern_atom_reply(connection, cookie, nullptr), &free);
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// The system tray of the X display: owns the tray selection and answers dock requests by
// taking the icon's window in.
class TrayHost {
public:
    TrayHost()
        : m_connection(xcb_connect(nullptr, &m_screenNumber)) {
        if (xcb_connection_has_error(m_connection))
            return;
        xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(m_connection));
        for (int index = 0; index < m_screenNumber; ++index)
            xcb_screen_next(&screens);
        m_screen = screens.data;
        m_window = xcb_generate_id(m_connection);
        const uint32_t values[] = {XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY};
        xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, m_window, m_screen->root, 0, 0, 200,
                          32, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, m_screen->root_visual,
                          XCB_CW_EVENT_MASK, values);
        xcb_map_window(m_connection, m_window);
        const QByteArray selectionName = "_NET_SYSTEM_TRAY_S" + QByteArray::number(m_screenNumber);
        m_selection = atom(m_connection, selectionName.constData());
        m_opcode = atom(m_connection, "_NET_SYSTEM_TRAY_OPCODE");
        xcb_set_selection_owner(m_connection, m_window, m_selection, XCB_CURRENT_TIME);

        // Tells clients already running that a tray is there.
        xcb_client_message_event_t manager{};
        manager.response_type = XCB_CLIENT_MESSAGE;
        manager.format = 32;
        manager.window = m_screen->root;
        manager.type = atom(m_connection, "MANAGER");
        manager.data.data32[0] = XCB_CURRENT_TIME;
        manager.data.data32[1] = m_selection;
        manager.data.data32[2] = m_window;
        xcb_send_event(m_connection, 0, m_screen->root, XCB_EVENT_MASK_STRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&manager));
        xcb_flush(m_connection);
        m_ready = true;
    }
    ~TrayHost() { xcb_disconnect(m_connection); }

    bool ready() const { return m_ready; }

    // Waits for the next dock request; true when one came within `limitMs`.
    bool waitForDockRequest(int limitMs) {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < limitMs) {
            while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection)) {
                const bool docked = takeIn(event);
                free(event);
                if (docked)
                    return true;
            }
            QThread::usleep(200);
        }
        return false;
    }

private:
    bool takeIn(xcb_generic_event_t* event) {
        if ((event->response_type & 0x7f) != XCB_CLIENT_MESSAGE)
            return false;
        const auto* message = reinterpret_cast<xcb_client_message_event_t*>(event);
        // SYSTEM_TRAY_REQUEST_DOCK carries the icon's window.
        if (message->type != m_opcode || message->data.data32[1] != 0)
            return false;
        const xcb_window_t icon = message->data.data32[2];
        xcb_reparent_window(m_connection, icon, m_window, 0, 0);
        xcb_map_window(m_connection, icon);
        xcb_flush(m_connection);
        return true;
    }

    int m_screenNumber = 0;
    xcb_connection_t* m_connection;
    xcb_screen_t* m_screen = nullptr;
    xcb_window_t m_window = 0;
    xcb_atom_t m_selection = XCB_ATOM_NONE;
    xcb_atom_t m_opcode = XCB_ATOM_NONE;
    bool m_ready = false;
};

// The resident set of a running process, in kilobytes.
inline std::optional<long> residentKilobytes(qint64 pid) {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return std::nullopt;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    }
    return std::nullopt;
}

// Starts `program` with a home of its own, like a user's first session after installation.
struct TrayProgram {
    QString program;
    QTemporaryDir home;
    QProcess process;

    explicit TrayProgram(const QString& name)
        : program(QDir(QCoreApplication::applicationDirPath()).filePath(name)) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("HOME", home.path());
        environment.insert("XDG_CONFIG_HOME", home.filePath("config"));
        environment.insert("XDG_DATA_HOME", home.filePath("data"));
        environment.insert("XDG_CACHE_HOME", home.filePath("cache"));
        environment.insert("XDG_RUNTIME_DIR", home.path());
        environment.insert("QT_QPA_PLATFORM", "xcb");
        process.setProcessEnvironment(environment);
        process.setProgram(program);
        process.setStandardOutputFile(QProcess::nullDevice());
        process.setStandardErrorFile(QProcess::nullDevice());
    }
    ~TrayProgram() { stop(); }

    void stop() {
        if (process.state() == QProcess::NotRunning)
            return;
        process.terminate();
        if (!process.waitForFinished(3'000)) {
            process.kill();
            process.waitForFinished(1'000);
        }
    }
};

} // namespace vistrel::benchmarks
