#pragma once

#include <QString>

namespace vistrel::SavePanelFolder {

// The folder an open or save panel opens in: `chosen` when there is one, else the user's
// pictures (or home), never the folder the application happened to be started in.
QString orDefault(const QString& chosen);

} // namespace vistrel::SavePanelFolder
