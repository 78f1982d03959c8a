#include "VistrelKit/Clips/ClipExportOptions.h"

namespace vistrel {

std::optional<ClipOutputChoice> clipOutputChoice(int rawValue) {
    for (const ClipOutputChoice choice : allClipOutputChoices)
        if (int(choice) == rawValue)
            return choice;
    return std::nullopt;
}

ClipExportOptions options(ClipOutputChoice choice) {
    switch (choice) {
    case ClipOutputChoice::mp4:
        return {ClipFormat::mp4, 960};
    case ClipOutputChoice::gif960:
        return {ClipFormat::gif, 960};
    case ClipOutputChoice::gif640:
        return {ClipFormat::gif, 640};
    }
    return {};
}

} // namespace vistrel
