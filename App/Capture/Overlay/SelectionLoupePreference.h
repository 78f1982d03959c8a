#pragma once

namespace vistrel {

class UserDefaults;

// Whether the overlay shows its loupe: the user default "showSelectionMagnifier", on unless it
// holds false.
struct SelectionLoupePreference {
    static constexpr const char* key = "showSelectionMagnifier";
    static bool isEnabled(const UserDefaults& defaults);
    static void setEnabled(UserDefaults& defaults, bool enabled);
};

} // namespace vistrel
