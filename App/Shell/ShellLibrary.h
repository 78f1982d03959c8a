#pragma once

#include "VistrelKit/Document/RenderSnapshot.h"
#include "VistrelKit/Runtime/Task.h"

#include <QStringList>

#include <functional>
#include <vector>

namespace vistrel {

// What the shell needs of the library window: showing it, telling it that the library changed
// where the shot workspace does not see it (the clip side), and taking part in quitting. Main
// thread only.
class ShellLibrary {
public:
    virtual ~ShellLibrary() = default;

    // Brings the window forward and refreshes its list.
    virtual void show() = 0;
    virtual void libraryChanged() = 0;
    // Quitting: no new work starts and no refresh, search or failure of the window lands any
    // more; after a cancelled quit the window takes work again and refreshes its list.
    virtual void retire() = 0;
    virtual void resume() = 0;
    // Waits for the changes and exports still running; the texts of those that failed.
    virtual Task<QStringList> prepareToTerminate() { co_return QStringList(); }

    // Installed by the shell: stored shots, loaded in the order chosen, for a new guide or
    // for the composition window; and the guide library.
    std::function<void(std::vector<RenderSnapshot>)> onCreateGuide;
    std::function<void(std::vector<RenderSnapshot>)> onCombineImages;
    std::function<void()> onOpenGuides;
};

} // namespace vistrel
