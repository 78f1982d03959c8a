#pragma once

#include "App/Text/SourceTextView.h"

#include <QString>

#include <vector>

namespace vistrel {

class Pasteboard;

// Writes the ranges of `text` to the pasteboard as one plain-text string, joined by line feeds,
// replacing its content in one write; false, with the pasteboard untouched, when no range is
// left after the empty ones or one lies outside the text. Text views of other windows use it too.
bool writeSelectedPlainText(const QString& text, const std::vector<TextRange>& ranges,
                            Pasteboard& pasteboard);

// The text with each line break (CR LF counting as one) turned into one space.
QString flattenedLines(const QString& text);

} // namespace vistrel
