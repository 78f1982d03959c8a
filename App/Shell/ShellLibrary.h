#pragma once

namespace vistrel {

// What the shell needs of the library window: showing it, and telling it that the library
// changed where the shot workspace does not see it (the clip side). Main thread only.
class ShellLibrary {
public:
    virtual ~ShellLibrary() = default;

    // Brings the window forward and refreshes its list.
    virtual void show() = 0;
    virtual void libraryChanged() = 0;
    // Quitting: no refresh, search or failure of the window lands any more; after a cancelled
    // quit the list is refreshed again.
    virtual void retire() = 0;
    virtual void resume() = 0;
};

} // namespace vistrel
