#include "App/Shell/ShellAlert.h"

#include <QCoreApplication>

namespace vistrel {

void prepareAlert(QMessageBox& alert, QMessageBox::Icon icon, const QString& message,
                  const QString& informative) {
    alert.setIcon(icon);
    alert.setWindowTitle(QCoreApplication::applicationName());
    alert.setText(message);
    alert.setInformativeText(informative);
}

} // namespace vistrel
