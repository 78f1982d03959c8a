#pragma once

#include <QString>

#include <array>
#include <optional>

namespace vistrel {

class ChromeEnvironment;
class UserDefaults;

// Whether the application follows the desktop's light or dark look or keeps one of the two:
// one text under "appearanceChoice", applied at launch and at once when the user changes it.
// Main thread only.
namespace AppAppearance {

enum class Choice { system, light, dark };

inline const QString key = QStringLiteral("appearanceChoice");
// In the order of the settings' pop-up.
inline constexpr std::array<Choice, 3> allChoices{Choice::system, Choice::light, Choice::dark};

QString rawValue(Choice choice);
// Exactly "system", "light" or "dark", case and all.
std::optional<Choice> choice(const QString& rawValue);

// The stored choice; unset, empty or any other text is the system's.
Choice selected(const UserDefaults& defaults);
// Sets the look of the whole application; stores nothing.
void apply(Choice choice, ChromeEnvironment& environment);
// Stores the choice, then applies it.
void select(Choice choice, UserDefaults& defaults, ChromeEnvironment& environment);

} // namespace AppAppearance

} // namespace vistrel
