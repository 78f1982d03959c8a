#pragma once

#include <QStringView>

namespace vistrel {

// Text rules shared by the document records.
namespace UnicodeText {

// User-perceived characters (extended grapheme clusters), not bytes or UTF-16 units.
qsizetype graphemeCount(QStringView text);

// The first `count` user-perceived characters of a text; all of it when it has no more.
QStringView leadingGraphemes(QStringView text, qsizetype count);

// Equal when canonically equivalent, as the document's texts are compared.
bool canonicallyEqual(QStringView first, QStringView second);

} // namespace UnicodeText

} // namespace vistrel
