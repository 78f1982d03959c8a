#include "App/Library/LibraryFailureColor.h"

namespace vistrel {

const ChromeColor& libraryFailureColor() {
    static const ChromeColor color(QStringLiteral("libraryFailure"), 0xD92D20, 0xFF6B5E);
    return color;
}

} // namespace vistrel
