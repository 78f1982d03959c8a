#pragma once

#include <QString>

#include <vector>

namespace vistrel {

// The numbers the editor's option pop-ups offer: a fixed list plus the current value when it
// is not listed, so that a value set elsewhere (a saved style, a pasted annotation, the
// inspector) is shown and selected exactly. Item i of a pop-up shows value i.
namespace EditorOptionValues {

enum class List { fontSize, highlightOpacity, mosaicSize, lensSize, lensZoom };

// The fixed values, ascending, with the current value joined, unique and sorted. A font size
// joins only when finite and from 4 to 2048; the others join whatever they are.
std::vector<double> values(List list, double current);

// The item title of a value: "28 px", "30.5 px"; "16%", "12.50%"; "13 px" (block sizes
// rounded); "173.5 px"; "1.5×".
QString title(List list, double value);

} // namespace EditorOptionValues

} // namespace vistrel
