#include "App/Text/PlainTextCopy.h"

#include "Platform/Pasteboard/Pasteboard.h"

namespace vistrel {

namespace {

bool isNewline(QChar character) {
    switch (character.unicode()) {
    case u'\n':
    case u'\v':
    case u'\f':
    case u'\r':
    case 0x0085:
    case 0x2028:
    case 0x2029:
        return true;
    default:
        return false;
    }
}

} // namespace

bool writeSelectedPlainText(const QString& text, const std::vector<TextRange>& ranges,
                            Pasteboard& pasteboard) {
    QStringList pieces;
    for (const TextRange& range : ranges) {
        if (range.length == 0)
            continue;
        if (range.location < 0 || range.length < 0 || range.location > text.size() ||
            range.length > text.size() - range.location)
            return false;
        pieces.push_back(text.mid(range.location, range.length));
    }
    if (pieces.isEmpty())
        return false;
    return pasteboard.writeItem(PasteboardItem::withString(pieces.join(u'\n')));
}

QString flattenedLines(const QString& text) {
    QString flat;
    flat.reserve(text.size());
    for (qsizetype index = 0; index < text.size(); ++index) {
        const QChar character = text[index];
        if (character == u'\r' && index + 1 < text.size() && text[index + 1] == u'\n')
            ++index;
        flat.append(isNewline(character) ? QChar(u' ') : character);
    }
    return flat;
}

} // namespace vistrel
