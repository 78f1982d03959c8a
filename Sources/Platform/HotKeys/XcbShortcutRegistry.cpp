#include "Platform/HotKeys/XcbShortcutRegistry.h"

#include <QPointer>
#include <QString>

#include <limits>

namespace vistrel {

namespace {
std::string text(const QString& line) {
    return line.toStdString();
}
} // namespace

XcbShortcutRegistry::XcbShortcutRegistry(LogSink& log, QObject* parent)
    : QObject(parent)
    , m_log("HotKeys", log)
    , m_handler(HotKeyEventTarget::application().install(
          [this](const HotKeyEventTarget::Event& event) { return handle(event); })) {
    m_handlerStatus = m_grabber.connectionStatus();
    m_log.notice(text(QStringLiteral("HotKeyHandlerInstalled status=%1").arg(m_handlerStatus)));
    connect(&m_grabber, &XcbKeyGrabber::pressed, this, &XcbShortcutRegistry::grabPressed);
}

XcbShortcutRegistry::~XcbShortcutRegistry() {
    for (const auto& [token, grabID] : m_refs)
        m_grabber.ungrab(grabID);
}

Result<std::uint32_t, ShortcutRegistrationFailure>
XcbShortcutRegistry::registerChord(ShortcutChord chord) {
    if (m_handlerStatus != 0) {
        m_log.error(text(QStringLiteral("HotKeyRegistrationFailed handler-status=%1 keyCode=%2 "
                                        "modifiers=%3")
                             .arg(m_handlerStatus)
                             .arg(chord.keyCode)
                             .arg(chord.modifiers)));
        return failure(ShortcutRegistrationFailure{m_handlerStatus});
    }
    if (m_nextToken == std::numeric_limits<std::uint32_t>::max())
        return failure(ShortcutRegistrationFailure{XcbKeyGrabber::invalidChord});
    const std::uint32_t token = m_nextToken++;
    const auto grabbed = m_grabber.grab(chord);
    if (!grabbed) {
        m_log.error(text(QStringLiteral("HotKeyRegistrationFailed token=%1 keyCode=%2 "
                                        "modifiers=%3 exclusive=1 status=%4")
                             .arg(token)
                             .arg(chord.keyCode)
                             .arg(chord.modifiers)
                             .arg(grabbed.error())));
        return failure(ShortcutRegistrationFailure{grabbed.error()});
    }
    m_log.notice(text(QStringLiteral("HotKeyRegistered token=%1 keyCode=%2 modifiers=%3 "
                                     "exclusive=1 status=0; receipt unverified")
                          .arg(token)
                          .arg(chord.keyCode)
                          .arg(chord.modifiers)));
    m_refs[token] = *grabbed;
    return token;
}

bool XcbShortcutRegistry::unregister(std::uint32_t token) {
    const auto found = m_refs.find(token);
    if (found == m_refs.end())
        return true;
    const std::int32_t status = m_grabber.ungrab(found->second);
    const std::string line =
        text(QStringLiteral("HotKeyUnregister token=%1 status=%2").arg(token).arg(status));
    if (status != 0) {
        m_log.error(line);
        return false;
    }
    m_log.notice(line);
    m_refs.erase(found);
    return true;
}

void XcbShortcutRegistry::grabPressed(std::uint32_t grabID) {
    for (const auto& [token, id] : m_refs) {
        if (id == grabID) {
            HotKeyEventTarget::application().send({.identifier = {{applicationSignature, token}}});
            return;
        }
    }
}

std::int32_t XcbShortcutRegistry::handle(const HotKeyEventTarget::Event& event) {
    if (event.eventClass != HotKeyEventTarget::keyboardClass ||
        event.kind != HotKeyEventTarget::hotKeyPressedKind || !event.identifier ||
        event.identifier->signature != applicationSignature)
        return HotKeyEventTarget::eventNotHandled;
    const std::uint32_t token = event.identifier->id;
    m_log.notice(text(
        QStringLiteral("HotKeyCarbonReceipt token=%1; main-queue delivery pending").arg(token)));
    QMetaObject::invokeMethod(
        this,
        [guarded = QPointer(this), token] {
            if (guarded && guarded->received)
                guarded->received(token);
        },
        Qt::QueuedConnection);
    return 0;
}

} // namespace vistrel
