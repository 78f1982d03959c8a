#pragma once

#include <vector>

class QWidget;

namespace vistrel {

class InsetCardView;

// The shared views of the settings windows.
namespace PreferencesUI {

// A card holding the views in a column pinned to its four edges at `padding` points.
InsetCardView* card(const std::vector<QWidget*>& views, double padding, QWidget* parent = nullptr);

} // namespace PreferencesUI

} // namespace vistrel
