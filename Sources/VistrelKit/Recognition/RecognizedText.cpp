#include "VistrelKit/Recognition/RecognizedText.h"

#include "VistrelKit/Foundation/Json.h"

namespace vistrel {

Json RecognizedCode::toJson() const {
    return {{"value", value.toStdString()},
            {"outputBounds", Json(outputBounds.toJson())},
            {"sourceBounds", Json(sourceBounds.toJson())}};
}

RecognizedCode RecognizedCode::fromJson(const Json& json) {
    return {QString::fromStdString(readString(requiredField(json, "value"))),
            PixelRect::fromJson(OrderedJson(requiredField(json, "outputBounds"))),
            PixelRect::fromJson(OrderedJson(requiredField(json, "sourceBounds")))};
}

QString RecognizedText::text() const {
    QStringList lines;
    lines.reserve(qsizetype(blocks.size()));
    for (const RecognizedTextBlock& block : blocks)
        lines.append(block.text);
    return lines.join(QLatin1Char('\n'));
}

QString RecognizedText::text(bool flatteningLines) const {
    QString joined = text();
    if (!flatteningLines)
        return joined;
    for (QChar& character : joined) {
        const char16_t code = character.unicode();
        if ((code >= 0x0A && code <= 0x0D) || code == 0x85 || code == 0x2028 || code == 0x2029)
            character = QLatin1Char(' ');
    }
    return joined;
}

} // namespace vistrel
