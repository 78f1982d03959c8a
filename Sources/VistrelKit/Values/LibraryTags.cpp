#include "VistrelKit/Values/LibraryTags.h"

#include <QList>
#include <QStringView>

namespace vistrel {

namespace {

constexpr qsizetype maximumTitleBytes = 4'096;

bool holdsControlCharacter(QStringView text) {
    for (const auto codePoint : text.toUcs4()) {
        const QChar::Category category = QChar::category(codePoint);
        if (category == QChar::Other_Control || category == QChar::Other_Format)
            return true;
    }
    return false;
}

} // namespace

Result<QString, DocumentFailure> LibraryTags::validTitle(const QString& title) {
    QString trimmed = title.trimmed();
    if (trimmed.isEmpty() || trimmed.toUtf8().size() > maximumTitleBytes ||
        holdsControlCharacter(trimmed))
        return failure(DocumentFailure::invalid);
    return trimmed;
}

} // namespace vistrel
