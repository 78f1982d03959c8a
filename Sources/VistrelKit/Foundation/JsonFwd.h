#pragma once

// The names of JSON for headers: the value types, the errors and the strict readers, without
// nlohmann's whole header. Code that builds, parses or writes values includes Json.h.

#include <QByteArray>
#include <QDateTime>
#include <QUuid>

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace vistrel {

// Keys sorted (std::map) or in insertion order, as each file format asks.
using Json = nlohmann::json;
using OrderedJson = nlohmann::ordered_json;

// Why a JSON text could not be read or written.
struct JsonError {
    std::string message;
    bool operator==(const JsonError&) const = default;
};

// Thrown by the strict field readers below and caught where a decode ends (`decodeJson`),
// so that decoders read like the format they decode.
class JsonDecodeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Strict readers for decoders: a missing key, a wrong type or an inexact number throws
// JsonDecodeError. Integers are exact or refused: fractions, values out of range and numbers
// with a fraction or exponent part at or beyond 2^53 ("9007199254740993.0") throw; doubles accept
// any JSON number; booleans accept only true and false. They exist for Json and OrderedJson,
// compiled once in Json.cpp.
template <class J>
const J& requiredField(const J& object, std::string_view key);
template <class J>
const J* optionalField(const J& object, std::string_view key); // null when absent

template <class J>
double readDouble(const J& value);
template <class J>
std::int64_t readInt64(const J& value);
template <class J>
std::uint64_t readUInt64(const J& value);
template <class J>
bool readBool(const J& value);
template <class J>
std::string readString(const J& value);
template <class J>
QUuid readUuid(const J& value);
template <class J>
QDateTime readDate(const J& value);
template <class J>
QByteArray readBase64(const J& value);

} // namespace vistrel
