// The strict field readers declared in JsonFwd.h; Json.cpp compiles them for both kinds of value.
#pragma once

#include <cmath>
#include <limits>

namespace vistrel {

namespace JsonReadersDetail {

[[noreturn]] inline void refuse(std::string_view what) {
    throw JsonDecodeError(std::string(what));
}

// A number written with a fraction or an exponent ("3.0", "1e3") reads as an integer only when
// it is whole and below 2^53 in magnitude: beyond, neighbouring integers share one double, so
// "9007199254740993.0" would silently read as ...992. Integer text too large for 64 bits
// arrives here as well (the parser turns it into a double) and is refused the same way.
inline double exactIntegralNumber(double number) {
    constexpr double firstInexact = 9007199254740992.0; // 2^53
    if (!std::isfinite(number) || std::trunc(number) != number || std::fabs(number) >= firstInexact)
        refuse("number is not an exact whole number in range");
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
    if (value.is_number_float())
        return static_cast<std::int64_t>(
            JsonReadersDetail::exactIntegralNumber(value.template get<double>()));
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
        const double number = JsonReadersDetail::exactIntegralNumber(value.template get<double>());
        if (number < 0)
            JsonReadersDetail::refuse("integer out of range");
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
