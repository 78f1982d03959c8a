#include "Platform/Desktop/ScreenRepaintWatch.h"

#include "Platform/Desktop/XcbSession.h"

#include <QCoreApplication>

#include <xcb/damage.h>

#include <chrono>

namespace vistrel {

namespace {

using namespace std::chrono_literals;

// Long enough for a window's content to follow its background, short beside a person's wait.
constexpr auto quietAfterDrawn = 30ms;
constexpr auto longestWait = 500ms;

} // namespace

ScreenRepaintWatch::ScreenRepaintWatch(const QRect& area, QObject* parent)
    : QObject(parent)
    , m_undrawn(area) {
    m_quiet.setSingleShot(true);
    m_limit.setSingleShot(true);
    connect(&m_quiet, &QTimer::timeout, this, &ScreenRepaintWatch::finish);
    connect(&m_limit, &QTimer::timeout, this, &ScreenRepaintWatch::finish);
    if (area.isEmpty() || !watchDamage()) {
        QTimer::singleShot(0, this, &ScreenRepaintWatch::finish);
        return;
    }
    m_limit.start(longestWait);
}

ScreenRepaintWatch::~ScreenRepaintWatch() {
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(this);
    if (xcb_connection_t* xcb = XcbSession::connection(); xcb && m_damage) {
        xcb_damage_destroy(xcb, m_damage);
        xcb_flush(xcb);
    }
}

bool ScreenRepaintWatch::watchDamage() {
    xcb_connection_t* xcb = XcbSession::connection();
    if (!xcb)
        return false;
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(xcb, &xcb_damage_id);
    if (!extension || !extension->present)
        return false;
    // The server answers damage requests only from a client that has told it its version.
    const XcbSession::ReplyPointer<xcb_damage_query_version_reply_t> version(
        xcb_damage_query_version_reply(xcb, xcb_damage_query_version(xcb, 1, 1), nullptr));
    if (!version)
        return false;
    m_damageEvent = extension->first_event + XCB_DAMAGE_NOTIFY;
    QCoreApplication::instance()->installNativeEventFilter(this);
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(xcb)).data->root;
    m_damage = xcb_generate_id(xcb);
    xcb_damage_create(xcb, m_damage, root, XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
    xcb_flush(xcb);
    return true;
}

bool ScreenRepaintWatch::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (m_finished || eventType != "xcb_generic_event_t")
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & 0x7f) != m_damageEvent)
        return false;
    const auto* notify = reinterpret_cast<const xcb_damage_notify_event_t*>(event);
    if (notify->damage != m_damage)
        return false;
    const QRect area(notify->area.x, notify->area.y, notify->area.width, notify->area.height);
    const QRect whole(notify->geometry.x, notify->geometry.y, notify->geometry.width,
                      notify->geometry.height);
    // A new damage object first reports its whole drawable, drawn or not.
    if (!m_sawCreationReport && area == whole) {
        m_sawCreationReport = true;
        return false;
    }
    drawn(area);
    return false;
}

void ScreenRepaintWatch::drawn(const QRect& area) {
    m_undrawn -= area;
    // Still drawing: a window often fills its background first and its content after.
    if (m_undrawn.isEmpty())
        m_quiet.start(quietAfterDrawn);
}

void ScreenRepaintWatch::finish() {
    if (m_finished)
        return;
    m_finished = true;
    m_quiet.stop();
    m_limit.stop();
    emit settled();
}

} // namespace vistrel
