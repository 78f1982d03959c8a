#pragma once

#include <QString>
#include <QVariantMap>

namespace vistrel {

// The build's information keys ("CFBundleVersion", "OMBRIX_UPDATE_BASE_URL", ...), kept as one
// JSON object in "Info.json" beside the program's other shipped data.
namespace ShippedInfo {

inline constexpr qint64 maximumBytes = 64 * 1024;

// The keys of the file at `path`; an empty dictionary when it is missing, too large or not a
// JSON object, as for a build that ships none.
QVariantMap read(const QString& path);

// The keys of the shipped file, found through ShippedResources.
QVariantMap shipped();

} // namespace ShippedInfo

} // namespace vistrel
