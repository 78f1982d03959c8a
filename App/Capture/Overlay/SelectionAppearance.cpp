#include "App/Capture/Overlay/SelectionAppearance.h"

#include "App/Kit/Chrome/ChromeEnvironment.h"

namespace vistrel {

SelectionAppearance SelectionAppearance::desktop() {
    return {[] { return ChromeEnvironment::shared().options().increaseContrast; },
            [] { return ChromeEnvironment::shared().options().reduceTransparency; }};
}

} // namespace vistrel
