#include "VistrelKit/Localisation/StringTable.h"

#include "VistrelKit/Foundation/Json.h"

#include <QFile>

namespace vistrel {

StringTable::StringTable(QHash<QString, QString> texts)
    : m_texts(std::move(texts)) {
}

std::optional<StringTable> StringTable::load(const QString& filePath) {
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const auto json = JsonText::parse(file.readAll());
    if (!json || !json->is_object())
        return std::nullopt;
    QHash<QString, QString> texts;
    texts.reserve(qsizetype(json->size()));
    for (const auto& [key, value] : json->items()) {
        if (!value.is_string())
            return std::nullopt;
        texts.insert(QString::fromStdString(key), QString::fromStdString(value.get<std::string>()));
    }
    return StringTable(std::move(texts));
}

std::optional<QString> StringTable::text(const QString& key) const {
    const auto found = m_texts.constFind(key);
    if (found == m_texts.cend())
        return std::nullopt;
    return *found;
}

} // namespace vistrel
