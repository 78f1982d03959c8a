#pragma once

#include <QMessageBox>
#include <QString>

namespace vistrel {

// An alert of the application: its message, the text that explains it, the program's name as
// the window title.
void prepareAlert(QMessageBox& alert, QMessageBox::Icon icon, const QString& message,
                  const QString& informative = {});

} // namespace vistrel
