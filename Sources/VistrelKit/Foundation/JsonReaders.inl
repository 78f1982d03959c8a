// Strict field readers of Json.h; included at its end.
#pragma once

#include <cmath>
#include <limits>

namespace vistrel {

namespace JsonReadersDetail {

[[noreturn]] inline void refuse(std::string_view what) {
    throw JsonDecodeError(std::string(what));
}

// An integral double within [minimum, maximum], or a throw.
inline double integralNumber(double number, double minimum, double maximum) {
    if (!std::isfinite(number) || std::trunc(number) != number || number < minimum ||
        number > maximum)
        refuse("number is not a whole number in range");
    return number;
}

} // namespace JsonReadersDetail

template <class J>
const J& requiredField(const J& object, std::string_view key) {
    const J* field = optionalField(object, key);
    if (field == nullptr)
        JsonReadersDetail::refuse("missing key \"" + std::string(key) + "\"");
    return *field;
}

template <class J>
const J* optionalField(const J& object, std::string_view key) {
    if (!object.is_object())
        JsonReadersDetail::refuse("expected an object");
    const auto found = object.find(std::string(key));
    return found == object.end() ? nullptr : &*found;
}

template <class J>
double readDouble(const J& value) {
    if (!value.is_number())
        JsonReadersDetail::refuse("expected a number");
    return value.template get<double>();
}

template <class J>
std::int64_t readInt64(const J& value) {
    if (value.is_number_unsigned()) {
        const auto number = value.template get<std::uint64_t>();
        if (number > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
            JsonReadersDetail::refuse("integer out of range");
        return static_cast<std::int64_t>(number);
    }
    if (value.is_number_integer())
        return value.template get<std::int64_t>();
    if (value.is_number_float()) {
        // 2^63 is the first double past the range; the lower bound -2^63 is exact.
        const double number = JsonReadersDetail::integralNumber(
            value.template get<double>(), -9223372036854775808.0, 9223372036854774784.0);
        return static_cast<std::int64_t>(number);
    }
    JsonReadersDetail::refuse("expected an integer");
}

template <class J>
std::uint64_t readUInt64(const J& value) {
    if (value.is_number_unsigned())
        return value.template get<std::uint64_t>();
    // A value built in code keeps a non-negative int signed; only a negative one is out of range.
    if (value.is_number_integer()) {
        const auto number = value.template get<std::int64_t>();
        if (number < 0)
            JsonReadersDetail::refuse("integer out of range");
        return static_cast<std::uint64_t>(number);
    }
    if (value.is_number_float()) {
        const double number = JsonReadersDetail::integralNumber(value.template get<double>(), 0.0,
                                                                18446744073709549568.0);
        return static_cast<std::uint64_t>(number);
    }
    JsonReadersDetail::refuse("expected an unsigned integer");
}

template <class J>
bool readBool(const J& value) {
    if (!value.is_boolean())
        JsonReadersDetail::refuse("expected true or false");
    return value.template get<bool>();
}

template <class J>
std::string readString(const J& value) {
    if (!value.is_string())
        JsonReadersDetail::refuse("expected a string");
    return value.template get<std::string>();
}

template <class J>
QUuid readUuid(const J& value) {
    const auto uuid = decodeUuid(readString(value));
    if (!uuid)
        JsonReadersDetail::refuse("expected a UUID");
    return *uuid;
}

template <class J>
QDateTime readDate(const J& value) {
    const QDateTime date = decodeDate(readDouble(value));
    if (!date.isValid())
        JsonReadersDetail::refuse("expected a date in range");
    return date;
}

template <class J>
QByteArray readBase64(const J& value) {
    auto bytes = decodeBase64(readString(value));
    if (!bytes)
        JsonReadersDetail::refuse("expected Base64 data");
    return *std::move(bytes);
}

} // namespace vistrel
