#pragma once

#include <QHash>
#include <QString>

#include <optional>

namespace vistrel {

// One language's texts by key, read from a flat JSON object of strings.
class StringTable {
public:
    // Refuses a file that is missing, is not such an object, or holds a value that is no string.
    static std::optional<StringTable> load(const QString& filePath);

    std::optional<QString> text(const QString& key) const;

private:
    explicit StringTable(QHash<QString, QString> texts);

    QHash<QString, QString> m_texts;
};

} // namespace vistrel
