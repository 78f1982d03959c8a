#pragma once

#include <functional>

namespace vistrel {

// The desktop's accessibility wishes the overlay draws by; read anew at every use, so a change
// shows at the next refresh. By default the interface kit's view of the desktop.
struct SelectionAppearance {
    std::function<bool()> increaseContrast;
    std::function<bool()> reduceTransparency;

    static SelectionAppearance desktop();
};

} // namespace vistrel
