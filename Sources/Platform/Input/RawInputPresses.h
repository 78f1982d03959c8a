#pragma once

#include <QObject>

#include <cstdint>

struct xcb_connection_t;
class QSocketNotifier;

namespace vistrel {

// Every mouse-button and key press on the desktop, whichever window has the focus: XInput2
// raw events selected on the root window of a connection of its own. Raw events carry no
// modifier state and no repeat flag; whoever listens tracks both from presses and releases.
// Main thread; without XInput2 (another platform, an old server) nothing is reported.
class RawInputPresses final : public QObject {
    Q_OBJECT

public:
    explicit RawInputPresses(QObject* parent = nullptr);
    ~RawInputPresses() override;

    bool isListening() const { return m_notifier != nullptr; }

signals:
    void buttonPressed(int button);
    // X key codes.
    void keyPressed(std::uint32_t keycode);
    void keyReleased(std::uint32_t keycode);

private:
    void readEvents();

    xcb_connection_t* m_connection = nullptr;
    std::uint8_t m_opcode = 0;
    QSocketNotifier* m_notifier = nullptr;
};

} // namespace vistrel
