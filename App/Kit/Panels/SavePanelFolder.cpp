#include "App/Kit/Panels/SavePanelFolder.h"

#include <QDir>
#include <QStandardPaths>

namespace vistrel::SavePanelFolder {

QString orDefault(const QString& chosen) {
    if (!chosen.isEmpty())
        return chosen;
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    return QDir(pictures).exists() ? pictures : QDir::homePath();
}

} // namespace vistrel::SavePanelFolder
