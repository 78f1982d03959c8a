#include "VistrelKit/Library/SearchTextFolding.h"

#include <QChar>
#include <QList>

namespace vistrel {

namespace {

// The full-width forms of the Latin letters, digits and punctuation, and the ideographic space.
constexpr char32_t fullWidthFirst = 0xFF01;
constexpr char32_t fullWidthLast = 0xFF5E;
constexpr char32_t fullWidthOffset = 0xFF01 - 0x0021;
constexpr char32_t ideographicSpace = 0x3000;

struct WidthPair {
    char32_t wide;
    char32_t ordinary;
};

// The full-width signs whose ordinary forms lie outside ASCII.
constexpr WidthPair fullWidthSigns[] = {
    {0xFFE0, 0x00A2}, {0xFFE1, 0x00A3}, {0xFFE2, 0x00AC}, {0xFFE3, 0x00AF},
    {0xFFE4, 0x00A6}, {0xFFE5, 0x00A5}, {0xFFE6, 0x20A9},
};

bool isControl(char32_t codePoint) {
    const QChar::Category category = QChar::category(codePoint);
    return category == QChar::Other_Control || category == QChar::Other_Format;
}

// Half-width katakana, Hangul and symbols take their ordinary (full-width) forms from their
// compatibility decomposition.
bool isHalfWidthForm(char32_t codePoint) {
    return (codePoint >= 0xFF61 && codePoint <= 0xFFDC) ||
           (codePoint >= 0xFFE8 && codePoint <= 0xFFEE);
}

void appendWidthFolded(QString& folded, char32_t codePoint) {
    if (codePoint >= fullWidthFirst && codePoint <= fullWidthLast) {
        folded.append(QChar(char16_t(codePoint - fullWidthOffset)));
        return;
    }
    if (codePoint == ideographicSpace) {
        folded.append(QLatin1Char(' '));
        return;
    }
    for (const WidthPair& pair : fullWidthSigns) {
        if (pair.wide == codePoint) {
            folded.append(QChar(char16_t(pair.ordinary)));
            return;
        }
    }
    const QString character = QString::fromUcs4(&codePoint, 1);
    folded.append(isHalfWidthForm(codePoint) ? character.normalized(QString::NormalizationForm_KC)
                                             : character);
}

bool isPlainAscii(QStringView text) {
    for (const QChar character : text)
        if (character.unicode() < 0x20 || character.unicode() >= 0x7F)
            return false;
    return true;
}

} // namespace

QString foldedSearchText(QStringView text) {
    // Most titles, tags and recognised text: nothing to fold but the case.
    if (isPlainAscii(text))
        return text.toString().toLower();
    QString widthFolded;
    widthFolded.reserve(text.size());
    for (const char32_t codePoint : text.toUcs4()) {
        if (isControl(codePoint))
            widthFolded.append(QLatin1Char(' '));
        else
            appendWidthFolded(widthFolded, codePoint);
    }
    const QString decomposed = widthFolded.toCaseFolded().normalized(QString::NormalizationForm_D);
    QString bare;
    bare.reserve(decomposed.size());
    for (const char32_t codePoint : decomposed.toUcs4())
        if (QChar::category(codePoint) != QChar::Mark_NonSpacing)
            bare.append(QString::fromUcs4(&codePoint, 1));
    return bare.normalized(QString::NormalizationForm_C);
}

} // namespace vistrel
