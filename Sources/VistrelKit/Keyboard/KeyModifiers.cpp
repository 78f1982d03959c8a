#include "VistrelKit/Keyboard/KeyModifiers.h"

namespace vistrel {

KeyModifiers KeyModifiers::fromCarbon(std::uint32_t mask) {
    return {.command = (mask & carbonCommand) != 0,
            .option = (mask & carbonOption) != 0,
            .control = (mask & carbonControl) != 0,
            .shift = (mask & carbonShift) != 0};
}

std::uint32_t KeyModifiers::carbon() const {
    return (command ? carbonCommand : 0) | (option ? carbonOption : 0) |
           (control ? carbonControl : 0) | (shift ? carbonShift : 0);
}

KeyModifiers KeyModifiers::fromFlags(std::uint64_t flags) {
    return {.command = (flags & flagCommand) != 0,
            .option = (flags & flagOption) != 0,
            .control = (flags & flagControl) != 0,
            .shift = (flags & flagShift) != 0};
}

std::uint64_t KeyModifiers::flags() const {
    return (command ? flagCommand : 0) | (option ? flagOption : 0) | (control ? flagControl : 0) |
           (shift ? flagShift : 0);
}

// Qt names the Ctrl key Control and the Super key Meta on X11.
KeyModifiers KeyModifiers::fromQt(Qt::KeyboardModifiers modifiers) {
    return {.command = modifiers.testFlag(Qt::ControlModifier),
            .option = modifiers.testFlag(Qt::AltModifier),
            .control = modifiers.testFlag(Qt::MetaModifier),
            .shift = modifiers.testFlag(Qt::ShiftModifier)};
}

Qt::KeyboardModifiers KeyModifiers::qt() const {
    Qt::KeyboardModifiers modifiers;
    modifiers.setFlag(Qt::ControlModifier, command);
    modifiers.setFlag(Qt::AltModifier, option);
    modifiers.setFlag(Qt::MetaModifier, control);
    modifiers.setFlag(Qt::ShiftModifier, shift);
    return modifiers;
}

} // namespace vistrel
