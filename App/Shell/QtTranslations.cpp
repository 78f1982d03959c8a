#include "App/Shell/QtTranslations.h"

#include <QLibraryInfo>
#include <QTranslator>

namespace vistrel {

std::unique_ptr<QTranslator> loadQtTranslations(const QString& language) {
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(QStringLiteral("qtbase_") + language,
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return nullptr;
    return translator;
}

} // namespace vistrel
