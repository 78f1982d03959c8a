#pragma once

#include <QString>

namespace vistrel {

// A file name made from a shot's title: "/" and NUL become "-", an empty title becomes
// "Capture", and the name, extension included, fits the 255 bytes a Linux file name may hold
// (cut on a UTF-8 character boundary, the extension kept).
QString outputFileName(const QString& title, const QString& extension);

} // namespace vistrel
