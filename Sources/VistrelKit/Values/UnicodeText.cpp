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

QStringView leadingGraphemes(QStringView text, qsizetype count) {
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype end = 0;
    for (qsizetype taken = 0; taken < count; ++taken) {
        const qsizetype next = finder.toNextBoundary();
        if (next < 0)
            return text;
        end = next;
    }
    return text.first(end);
}

bool canonicallyEqual(QStringView first, QStringView second) {
    if (first == second)
        return true;
    return first.toString().normalized(QString::NormalizationForm_C) ==
           second.toString().normalized(QString::NormalizationForm_C);
}

} // namespace vistrel::UnicodeText
