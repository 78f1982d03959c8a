#pragma once

#include "Platform/HotKeys/XcbKeyGrabber.h"

#include "VistrelKit/Diagnostics/Logger.h"
#include "VistrelKit/Shortcuts/ShortcutRegistry.h"

#include <QObject>

#include <cstdint>
#include <functional>
#include <map>

namespace vistrel {

// The production registry of the global capture chords: one key grab per chord, tokens that are
// never reused, and every press handed to `received` later on the main thread, so a press
// queued before its registration went away finds nothing.
class XcbShortcutRegistry : public QObject, public ShortcutRegistry {
    Q_OBJECT

public:
    explicit XcbShortcutRegistry(LogSink& log = LogSink::shared(), QObject* parent = nullptr);
    ~XcbShortcutRegistry() override;

    Result<std::uint32_t, ShortcutRegistrationFailure> registerChord(ShortcutChord chord) override;
    bool unregister(std::uint32_t token) override;

    // Called on the main thread for each press of a live token.
    std::function<void(std::uint32_t token)> received;

private:
    void grabPressed(std::uint32_t grabID);

    XcbKeyGrabber m_grabber;
    Logger m_log;
    std::int32_t m_handlerStatus = XcbKeyGrabber::noConnection;
    // Token to grab id.
    std::map<std::uint32_t, std::uint32_t> m_refs;
    std::uint32_t m_nextToken = 1;
};

} // namespace vistrel
