#include "VistrelKit/ImageOutput/OutputFileName.h"

namespace vistrel {

namespace {

constexpr qsizetype maximumNameBytes = 255;

// The longest prefix of at most `bytes` UTF-8 bytes that ends on a whole character.
QString prefixFitting(const QString& text, qsizetype bytes) {
    qsizetype used = 0;
    qsizetype end = 0;
    while (end < text.size()) {
        const bool pair = text.at(end).isHighSurrogate() && end + 1 < text.size();
        const qsizetype units = pair ? 2 : 1;
        const qsizetype size = text.mid(end, units).toUtf8().size();
        if (used + size > bytes) {
            break;
        }
        used += size;
        end += units;
    }
    return text.left(end);
}

} // namespace

QString outputFileName(const QString& title, const QString& extension) {
    QString base = title;
    base.replace(u'/', u'-');
    base.replace(QChar(u'\0'), u'-');
    if (base.isEmpty()) {
        base = QStringLiteral("Capture");
    }
    const QString suffix = u'.' + extension;
    return prefixFitting(base, maximumNameBytes - suffix.toUtf8().size()) + suffix;
}

} // namespace vistrel
