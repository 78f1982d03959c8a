#pragma once

#include <QString>

#include <array>
#include <optional>

namespace vistrel {

// The tabs of the settings window, in the order of its tab bar.
enum class SettingsTab { general, shortcuts, capture, recording, advanced };

namespace SettingsTabs {

inline constexpr std::array<SettingsTab, 5> all{SettingsTab::general, SettingsTab::shortcuts,
                                                SettingsTab::capture, SettingsTab::recording,
                                                SettingsTab::advanced};
// Every tab is as wide; the height is each tab's own.
inline constexpr int contentWidth = 620;

QString rawValue(SettingsTab tab);
// None for a text that names no tab.
std::optional<SettingsTab> tab(const QString& rawValue);
// "settings." and the raw value: the tab bar item's identifier.
QString identifier(SettingsTab tab);
int index(SettingsTab tab);
QString label(SettingsTab tab);
QString symbol(SettingsTab tab);
int contentHeight(SettingsTab tab);

} // namespace SettingsTabs

} // namespace vistrel
