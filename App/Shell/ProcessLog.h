#pragma once

#include <QString>

namespace vistrel {

// The few plain lines of the process log ("Vistrel: …"), on standard error.
void processLog(const QString& line);

} // namespace vistrel
