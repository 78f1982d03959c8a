#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace vistrel {

// Where the program finds the data it ships (string tables, sounds, the restore guide) and
// its loadable modules, in the build tree and once installed in the FHS places.
namespace ShippedResources {

// The folder of the running executable, found through /proc so that it may be asked before,
// or without, a QCoreApplication.
QString executableFolder();

// In search order: "Resources" beside the executable (the build tree), "../share/vistrel" (an
// installed program), the executable's own folder.
QStringList folders(const QString& executableFolder = ShippedResources::executableFolder());

// The first readable file of that name in `folders()`.
std::optional<QString> file(const QString& name);

// A loadable module: beside the executable, else in "../lib/vistrel"; the first place when it
// is in neither, so that the failure names where it was looked for.
QString module(const QString& fileName,
               const QString& executableFolder = ShippedResources::executableFolder());

} // namespace ShippedResources

} // namespace vistrel
