#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <vector>

namespace vistrel {

// The placeholder syntax of the string tables. "%@" takes the next value, "%n$@" value n
// (counted from 1, so a language may reorder them), "%%" is a percent sign; any other percent
// sign stays as written. Values are inserted as they are, never read as a format.
class PlaceholderFormatter {
public:
    // A placeholder that names no given value keeps its own text: a table defect stays visible
    // and nothing is read past the values.
    static QString format(QStringView text, const QStringList& values);

    // The value each placeholder names, counted from 0, in the order they stand in the text.
    static std::vector<qsizetype> placeholderIndices(QStringView text);
};

} // namespace vistrel
