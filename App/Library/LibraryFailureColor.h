#pragma once

#include "App/Kit/Chrome/ChromeColor.h"

namespace vistrel {

// The red of the library window's failure texts.
const ChromeColor& libraryFailureColor();

} // namespace vistrel
