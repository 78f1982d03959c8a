#pragma once

#include "Platform/HotKeys/HotKeyEventTarget.h"
#include "Platform/HotKeys/XcbKeyGrabber.h"

#include "VistrelKit/Diagnostics/Logger.h"
#include "VistrelKit/Shortcuts/ShortcutRegistry.h"

#include <QObject>

#include <cstdint>
#include <functional>
#include <map>

namespace vistrel {

// The production registry of the global capture chords: one key grab per chord, tokens that are
// never reused. A press travels as a hot-key event with this application's signature through
// the application's event target, whose handler here hands the token to `received` later on
// the main thread, so a press queued before the registry went away finds nothing.
class XcbShortcutRegistry : public QObject, public ShortcutRegistry {
    Q_OBJECT

public:
    // The signature of this application's hot-key events; the handler takes no other.
    static constexpr std::uint32_t applicationSignature = fourCharCode("VSTR");

    explicit XcbShortcutRegistry(LogSink& log = LogSink::shared(), QObject* parent = nullptr);
    ~XcbShortcutRegistry() override;

    Result<std::uint32_t, ShortcutRegistrationFailure> registerChord(ShortcutChord chord) override;
    bool unregister(std::uint32_t token) override;

    // Called on the main thread for each press of a live token.
    std::function<void(std::uint32_t token)> received;

private:
    void grabPressed(std::uint32_t grabID);
    std::int32_t handle(const HotKeyEventTarget::Event& event);

    XcbKeyGrabber m_grabber;
    Logger m_log;
    std::int32_t m_handlerStatus = XcbKeyGrabber::noConnection;
    // Token to grab id.
    std::map<std::uint32_t, std::uint32_t> m_refs;
    std::uint32_t m_nextToken = 1;
    // Last, so the handler goes before anything it reads.
    HotKeyEventTarget::Installation m_handler;
};

} // namespace vistrel
