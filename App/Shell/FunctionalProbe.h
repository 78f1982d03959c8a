#pragma once

#include <QJsonObject>

#include <functional>

namespace vistrel {

// The verdict of a self-test probe: one line of JSON on standard output, then the end of the
// process, with status 0 only for a passed run that showed nothing.
namespace FunctionalProbe {

// Ends the process; `exit` is where it ends (tests catch it).
using Exit = std::function<void(int status)>;

QJsonObject verdict(QJsonObject result, bool visible);
void finish(QJsonObject result, bool visible, const Exit& exit);
// The verdict of a probe this build does not carry.
QJsonObject unavailable();

} // namespace FunctionalProbe

} // namespace vistrel
