#include "VistrelKit/Foundation/UserDefaultsValue.h"

#include "VistrelKit/Foundation/Json.h"

#include <algorithm>

namespace vistrel {

namespace {

template <class... Handlers>
struct Overloaded : Handlers... {
    using Handlers::operator()...;
};

std::string utf8(const QString& text) {
    return text.toStdString();
}

QString text(const Json& json) {
    return QString::fromStdString(readString(json));
}

Json kindAndValue(const char* kind, Json value) {
    return Json::object({{kind, std::move(value)}});
}

Json listToJson(const QStringList& list) {
    Json array = Json::array();
    for (const QString& item : list)
        array.push_back(utf8(item));
    return array;
}

QStringList listFromJson(const Json& json) {
    if (!json.is_array())
        throw JsonDecodeError("expected a list of texts");
    QStringList list;
    for (const Json& item : json)
        list.append(text(item));
    return list;
}

} // namespace

Json UserDefaultsValue::toJson() const {
    return std::visit(
        Overloaded{
            [](bool value) { return kindAndValue("bool", value); },
            [](qint64 value) { return kindAndValue("integer", static_cast<std::int64_t>(value)); },
            [](double value) { return kindAndValue("double", value); },
            [](const QString& value) { return kindAndValue("string", utf8(value)); },
            [](const QStringList& value) { return kindAndValue("stringList", listToJson(value)); },
            [](const QByteArray& value) { return kindAndValue("data", encodeBase64(value)); },
            [](const UserDefaultsObject& value) {
                return kindAndValue("object", objectToJson(value));
            },
        },
        m_storage);
}

bool UserDefaultsValue::nestsAtMost(int levels) const {
    if (levels < 1)
        return false;
    const auto* object = as<UserDefaultsObject>();
    if (!object)
        return true;
    return std::all_of(object->begin(), object->end(),
                       [&](const auto& entry) { return entry.second.nestsAtMost(levels - 1); });
}

UserDefaultsValue UserDefaultsValue::fromJson(const Json& json) {
    return fromJson(json, 1);
}

UserDefaultsValue UserDefaultsValue::fromJson(const Json& json, int level) {
    if (level > maximumNesting)
        throw JsonDecodeError("values nested too deeply");
    if (!json.is_object() || json.size() != 1)
        throw JsonDecodeError("expected one kind and its value");
    const std::string& kind = json.begin().key();
    const Json& value = json.begin().value();
    if (kind == "bool")
        return readBool(value);
    if (kind == "integer")
        return readInt64(value);
    if (kind == "double")
        return readDouble(value);
    if (kind == "string")
        return text(value);
    if (kind == "stringList")
        return listFromJson(value);
    if (kind == "data")
        return readBase64(value);
    if (kind == "object")
        return objectFromJson(value, level + 1);
    throw JsonDecodeError("unknown kind \"" + kind + "\"");
}

Json UserDefaultsValue::objectToJson(const UserDefaultsObject& object) {
    Json fields = Json::object();
    for (const auto& [key, value] : object)
        fields[utf8(key)] = value.toJson();
    return fields;
}

UserDefaultsObject UserDefaultsValue::objectFromJson(const Json& json) {
    return objectFromJson(json, 1);
}

UserDefaultsObject UserDefaultsValue::objectFromJson(const Json& json, int level) {
    if (!json.is_object())
        throw JsonDecodeError("expected an object");
    UserDefaultsObject object;
    for (const auto& [key, value] : json.items())
        object.emplace(QString::fromStdString(key), fromJson(value, level));
    return object;
}

} // namespace vistrel
