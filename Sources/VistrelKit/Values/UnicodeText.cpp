#include "VistrelKit/Values/UnicodeText.h"

#include <QString>
#include <QTextBoundaryFinder>

namespace vistrel::UnicodeText {

qsizetype graphemeCount(QStringView text) {
    if (text.isEmpty())
        return 0;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    while (finder.toNextBoundary() != -1)
        ++count;
    return count;
}

bool canonicallyEqual(QStringView first, QStringView second) {
    if (first == second)
        return true;
    return first.toString().normalized(QString::NormalizationForm_C) ==
           second.toString().normalized(QString::NormalizationForm_C);
}

} // namespace vistrel::UnicodeText
