#pragma once

#include <QString>

namespace vistrel {

class PresentationLayer;

// Sets one layer value for the lifted or resting look of a shot, optionally with a short
// ease-out from what is on screen, so that a lift reversed half-way continues from there.
struct ShotLiftPresentation {
    static constexpr double duration = 0.14;

    static void set(PresentationLayer& layer, const QString& keyPath, double value, bool animated);
};

} // namespace vistrel
