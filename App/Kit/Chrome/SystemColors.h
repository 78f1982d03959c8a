#pragma once

#include "App/Kit/Chrome/ChromeColor.h"

namespace vistrel {

// The desktop's signal colours (state dots, status chips, step marks, traffic lights), each
// with a light and a dark value like the chrome tokens.
namespace SystemColors {
const ChromeColor& red();
const ChromeColor& orange();
const ChromeColor& yellow();
const ChromeColor& green();
const ChromeColor& blue();
const ChromeColor& teal();
const ChromeColor& indigo();
} // namespace SystemColors

} // namespace vistrel
