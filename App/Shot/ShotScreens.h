#pragma once

#include "VistrelKit/Foundation/ScreenSpace.h"
#include "VistrelKit/Shot/ShotPlacement.h"

#include <vector>

namespace vistrel {

// The edge between the shot windows' screen space (y up from the bottom left of the primary
// display) and Qt's.
namespace ShotScreens {

ScreenSpace space();
std::vector<ShotScreen> connected();
Point cursorPosition();

} // namespace ShotScreens

} // namespace vistrel
