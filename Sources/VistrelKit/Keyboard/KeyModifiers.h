#pragma once

#include <Qt>

#include <cstdint>

namespace vistrel {

// The four chord modifiers by their stored names. Stored chords keep the hot-key registry's
// modifier masks and events the menu modifier flags of the original design; on Linux
// Command is Ctrl, Option is Alt, Control is Super and Shift is Shift.
struct KeyModifiers {
    bool command = false;
    bool option = false;
    bool control = false;
    bool shift = false;

    friend bool operator==(const KeyModifiers&, const KeyModifiers&) = default;

    bool isEmpty() const { return !command && !option && !control && !shift; }

    // Hot-key registry masks: command 0x100, shift 0x200, option 0x800, control 0x1000;
    // other bits are ignored.
    static constexpr std::uint32_t carbonCommand = 0x100;
    static constexpr std::uint32_t carbonShift = 0x200;
    static constexpr std::uint32_t carbonOption = 0x800;
    static constexpr std::uint32_t carbonControl = 0x1000;
    static KeyModifiers fromCarbon(std::uint32_t mask);
    std::uint32_t carbon() const;

    // Menu and event modifier flags: shift 1<<17, control 1<<18, option 1<<19, command 1<<20.
    static constexpr std::uint64_t flagShift = 1u << 17;
    static constexpr std::uint64_t flagControl = 1u << 18;
    static constexpr std::uint64_t flagOption = 1u << 19;
    static constexpr std::uint64_t flagCommand = 1u << 20;
    static KeyModifiers fromFlags(std::uint64_t flags);
    std::uint64_t flags() const;

    static KeyModifiers fromQt(Qt::KeyboardModifiers modifiers);
    Qt::KeyboardModifiers qt() const;
};

} // namespace vistrel
