#pragma once

#include "VistrelKit/Foundation/JsonFwd.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <concepts>
#include <map>
#include <variant>

namespace vistrel {

class UserDefaultsValue;

// A nested object of named values, as in a stored frame {"x": ..., "y": ..., "w": ..., "h": ...}.
using UserDefaultsObject = std::map<QString, UserDefaultsValue>;

// One stored setting: a Boolean, an integer, a double, a text, a list of texts, data or a nested
// object. The kind is kept as written: a one-element list stays a list, 1.0 stays a double.
class UserDefaultsValue {
public:
    using Storage =
        std::variant<bool, qint64, double, QString, QStringList, QByteArray, UserDefaultsObject>;

    UserDefaultsValue(bool value)
        : m_storage(value) {}
    // Every integer type but bool and the unsigned 64-bit ones, which may not fit.
    template <std::integral Integer>
    requires(!std::same_as<Integer, bool> &&
             (std::is_signed_v<Integer> || sizeof(Integer) < sizeof(qint64)))
        UserDefaultsValue(Integer value)
        : m_storage(static_cast<qint64>(value)) {}
    UserDefaultsValue(double value)
        : m_storage(value) {}
    UserDefaultsValue(QString value)
        : m_storage(std::move(value)) {}
    // Without it a string literal would become a bool.
    UserDefaultsValue(const char* utf8)
        : m_storage(QString::fromUtf8(utf8)) {}
    UserDefaultsValue(QStringList value)
        : m_storage(std::move(value)) {}
    UserDefaultsValue(QByteArray value)
        : m_storage(std::move(value)) {}
    UserDefaultsValue(UserDefaultsObject value)
        : m_storage(std::move(value)) {}

    // The value when it is of kind T, else null: `if (auto* list = value.as<QStringList>())`.
    template <class T>
    const T* as() const {
        return std::get_if<T>(&m_storage);
    }
    const Storage& storage() const { return m_storage; }

    // Objects nest at most this deep: a value that is no object is one level, an object one
    // more than its deepest value. Decoding stops there, so a file nested thousands of levels
    // deep is refused instead of exhausting the stack.
    static constexpr int maximumNesting = 32;
    // Whether the value nests at most `levels` deep; looks no deeper than that.
    bool nestsAtMost(int levels) const;

    // Each value is a JSON object with one key naming its kind, so that data never reads back
    // as text and an integer never as a double: {"data": "AAE="}, {"integer": 3}.
    Json toJson() const;
    // Both throw JsonDecodeError, also for objects nested deeper than maximumNesting.
    static UserDefaultsValue fromJson(const Json& json);
    // An object is a JSON object of such values by key.
    static Json objectToJson(const UserDefaultsObject& object);
    static UserDefaultsObject objectFromJson(const Json& json);

    bool operator==(const UserDefaultsValue&) const = default;

private:
    // `level` counts from 1 for the values of the outermost object.
    static UserDefaultsValue fromJson(const Json& json, int level);
    static UserDefaultsObject objectFromJson(const Json& json, int level);

    Storage m_storage;
};

} // namespace vistrel
