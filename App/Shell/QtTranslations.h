#pragma once

#include <QString>

#include <memory>

class QTranslator;

namespace vistrel {

// Qt's own texts (the file dialogs' "Look in", "File name", the standard buttons) in the
// interface language, from the system's Qt translations; none where they are not installed,
// and English stays. The caller installs it and keeps it while the interface runs.
std::unique_ptr<QTranslator> loadQtTranslations(const QString& language);

} // namespace vistrel
