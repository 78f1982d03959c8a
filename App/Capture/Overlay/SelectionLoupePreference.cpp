#include "App/Capture/Overlay/SelectionLoupePreference.h"

#include "VistrelKit/Foundation/UserDefaults.h"

namespace vistrel {

bool SelectionLoupePreference::isEnabled(const UserDefaults& defaults) {
    return defaults.boolValue(QString::fromLatin1(key)).value_or(true);
}

void SelectionLoupePreference::setEnabled(UserDefaults& defaults, bool enabled) {
    // A refused save still changes the setting for this process, which is all the toggle needs.
    (void)defaults.set(QString::fromLatin1(key), UserDefaultsValue(enabled));
}

} // namespace vistrel
