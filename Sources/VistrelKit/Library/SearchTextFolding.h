#pragma once

#include <QString>
#include <QStringView>

namespace vistrel {

// The text the search index stores and matches: every control or format character becomes one
// space, then case, accents and width are folded away (lower case, combining marks removed,
// full-width and half-width forms made ordinary), the same for every locale. "Café", "CAFE"
// and "ｃａｆｅ" all fold to "cafe".
QString foldedSearchText(QStringView text);

} // namespace vistrel
