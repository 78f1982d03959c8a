#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>

namespace vistrel {

// Runs desktop tools (xdotool, xclip) while our event loop keeps serving the display: a
// clipboard we own answers another program only while events are processed.
struct DesktopProcess {
    struct Output {
        int exitCode = -1;
        QByteArray standardOutput;
    };

    static Output run(const QString& program, const QStringList& arguments,
                      const QByteArray& input = {});

    // Processes events until `isDone` holds or five seconds have passed; false on time-out.
    static bool runEventsUntil(const std::function<bool()>& isDone);
};

} // namespace vistrel
