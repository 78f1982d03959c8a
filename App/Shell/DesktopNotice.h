#pragma once

#include <QString>

namespace vistrel {

// Tells the user something outside our windows: a desktop notification, or, where no
// notification service answers, a small window of its own that stays until closed.
void showDesktopNotice(const QString& title, const QString& text);

} // namespace vistrel
