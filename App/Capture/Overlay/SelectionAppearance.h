#pragma once

#include <functional>

namespace vistrel {

// The desktop's accessibility wishes the overlay draws by; read anew at every use, so a change
// shows at the next refresh. Production reads none yet and answers false.
struct SelectionAppearance {
    std::function<bool()> increaseContrast = [] { return false; };
    std::function<bool()> reduceTransparency = [] { return false; };
};

} // namespace vistrel
