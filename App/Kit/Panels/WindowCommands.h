#pragma once

#include <QString>

#include <optional>

namespace vistrel {

// A window whose own content answers the application's Copy, Save and Close: the library
// window, the export window, a guide editor, the editor of a guide step. The delegate asks the
// key window first; what it leaves goes to the shot or clip behind it.
class WindowCommands {
public:
    enum class Command { copy, save, saveAs, close };

    virtual ~WindowCommands() = default;

    // None when the window leaves the command to others; else whether it can carry it out now.
    virtual std::optional<bool> enables(Command command) const = 0;
    virtual void perform(Command command) = 0;
    // The menu item's title while the window takes the command; empty keeps the usual one.
    virtual QString title(Command command) const {
        (void)command;
        return {};
    }
};

} // namespace vistrel
