#include "App/Recording/RecordingEventMonitor.h"

#include "App/Recording/ClipRecordingPanelPlacement.h"
#include "App/Shot/ShotScreens.h"

#include "Platform/Input/RawInputPresses.h"
#include "Platform/ScreenCapture/ScreenCapture.h"
#include "VistrelKit/Keyboard/KeyPosition.h"
#include "VistrelKit/Runtime/Clock.h"

#include <QApplication>
#include <QWidget>

#include <array>

namespace vistrel {

namespace {

using Shortcut = RecordingOverlay::Shortcut;

struct ModifierKey {
    std::uint32_t xKeycode;
    KeyModifiers modifier;
};

// The modifier keys by X key code under evdev: Ctrl is Command, Alt is Option, Super is
// Control.
constexpr std::array<ModifierKey, 8> modifierKeys = {{
    {37, {.command = true}},
    {105, {.command = true}},
    {50, {.shift = true}},
    {62, {.shift = true}},
    {64, {.option = true}},
    {108, {.option = true}},
    {133, {.control = true}},
    {134, {.control = true}},
}};

bool overOwnWindow(Point point) {
    return QApplication::topLevelAt(ShotScreens::space().toQt(point).toPoint()) != nullptr;
}

} // namespace

RecordingEventMonitor::RecordingEventMonitor(std::shared_ptr<RecordingOverlay> overlay,
                                             ClipCaptureTarget target,
                                             RecordingConfiguration configuration,
                                             std::shared_ptr<ScreenCapture> capture)
    : RecordingEventMonitor(std::move(overlay), std::move(target), configuration,
                            Sources{[capture] { return capture->pointerLocation(); },
                                    &overOwnWindow,
                                    [] { return double(uptimeNanoseconds()) / 1e9; }, true}) {
}

RecordingEventMonitor::RecordingEventMonitor(std::shared_ptr<RecordingOverlay> overlay,
                                             ClipCaptureTarget target,
                                             RecordingConfiguration configuration, Sources sources)
    : m_overlay(std::move(overlay))
    , m_area(ClipRecordingPanelPlacement::recordedArea(target))
    , m_configuration(configuration)
    , m_sources(std::move(sources)) {
    if (!m_sources.listens || !(configuration.showsClicks || configuration.showsShortcuts))
        return;
    m_presses = new RawInputPresses(this);
    if (configuration.showsClicks)
        connect(m_presses, &RawInputPresses::buttonPressed, this, [this] { buttonPressed(); });
    connect(m_presses, &RawInputPresses::keyPressed, this, &RecordingEventMonitor::keyPressed);
    connect(m_presses, &RawInputPresses::keyReleased, this, &RecordingEventMonitor::keyReleased);
}

RecordingEventMonitor::~RecordingEventMonitor() = default;

void RecordingEventMonitor::stop() {
    delete std::exchange(m_presses, nullptr);
    m_held.clear();
    if (m_overlay)
        m_overlay->clear(false);
}

std::optional<Shortcut> RecordingEventMonitor::shortcut(std::uint16_t virtualKeyCode,
                                                        KeyModifiers modifiers) {
    if (!modifiers.command || modifiers.option || modifiers.control)
        return std::nullopt;
    switch (virtualKeyCode) {
    case 0:
        return Shortcut::selectAll;
    case 1:
        return Shortcut::save;
    case 6:
        return modifiers.shift ? Shortcut::redo : Shortcut::undo;
    case 7:
        return Shortcut::cut;
    case 8:
        return Shortcut::copy;
    case 9:
        return Shortcut::paste;
    case 123:
        return Shortcut::left;
    case 124:
        return Shortcut::right;
    case 125:
        return Shortcut::down;
    case 126:
        return Shortcut::up;
    default:
        return std::nullopt;
    }
}

void RecordingEventMonitor::buttonPressed() {
    if (!m_configuration.showsClicks || !m_overlay || m_area.width() <= 0 || m_area.height() <= 0)
        return;
    const Point pointer = m_sources.pointer();
    if (m_sources.ownWindowAt && m_sources.ownWindowAt(pointer))
        return;
    const double x = (pointer.x - m_area.minX()) / m_area.width();
    const double y = (pointer.y - m_area.minY()) / m_area.height();
    m_overlay->click(x, y, m_sources.uptime());
}

std::optional<KeyModifiers> RecordingEventMonitor::modifierOf(std::uint32_t xKeycode) const {
    for (const ModifierKey& key : modifierKeys)
        if (key.xKeycode == xKeycode)
            return key.modifier;
    return std::nullopt;
}

KeyModifiers RecordingEventMonitor::heldModifiers() const {
    KeyModifiers held;
    for (const std::uint32_t keycode : m_held)
        if (const std::optional<KeyModifiers> modifier = modifierOf(keycode)) {
            held.command = held.command || modifier->command;
            held.option = held.option || modifier->option;
            held.control = held.control || modifier->control;
            held.shift = held.shift || modifier->shift;
        }
    return held;
}

// Raw presses have no repeat flag: a press of a key that is still down is a repeat.
void RecordingEventMonitor::keyPressed(std::uint32_t xKeycode) {
    const bool repeated = !m_held.insert(xKeycode).second;
    if (repeated || modifierOf(xKeycode) || !m_configuration.showsShortcuts || !m_overlay)
        return;
    if (m_sources.ownWindowAt && m_sources.ownWindowAt(m_sources.pointer()))
        return;
    const std::optional<KeyPosition> position = KeyPosition::fromXKeycode(xKeycode);
    if (!position)
        return;
    if (const auto badge = shortcut(position->virtualKeyCode, heldModifiers()))
        m_overlay->key(*badge, m_sources.uptime());
}

void RecordingEventMonitor::keyReleased(std::uint32_t xKeycode) {
    m_held.erase(xKeycode);
}

} // namespace vistrel
