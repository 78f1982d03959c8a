#pragma once

#include "VistrelKit/Runtime/Result.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QString>
#include <QUuid>

#include <nlohmann/json.hpp>

#include <optional>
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

namespace JsonText {

// Parses one JSON value; trailing bytes, comments, NaN, Infinity and an object with two equal
// keys are refused.
Result<Json, JsonError> parse(QByteArrayView bytes);
Result<OrderedJson, JsonError> parseOrdered(QByteArrayView bytes);

// Compact text without whitespace; a non-finite number anywhere is refused, never written as null.
Result<QByteArray, JsonError> serialize(const Json& value);
Result<QByteArray, JsonError> serialize(const OrderedJson& value);

// Whether every number inside the value is finite.
bool isFinite(const Json& value);
bool isFinite(const OrderedJson& value);

} // namespace JsonText

// Dates are seconds since 2001-01-01 00:00:00 UTC, with fraction; decoding a number that is not
// finite or lies beyond the range of milliseconds gives an invalid date.
double encodeDate(const QDateTime& date);
QDateTime decodeDate(double secondsSinceReferenceDate);

// UUIDs are written as 36 upper-case characters and read in either case; braces are refused.
std::string encodeUuid(const QUuid& uuid);
std::optional<QUuid> decodeUuid(std::string_view text);

// Standard Base64 with "=" padding and no line breaks; anything else is refused on reading.
std::string encodeBase64(const QByteArray& bytes);
std::optional<QByteArray> decodeBase64(std::string_view text);

// Strict readers for decoders: a missing key, a wrong type or an inexact number throws
// JsonDecodeError. Integers are exact or refused: fractions, values out of range and numbers
// with a fraction or exponent part at or beyond 2^53 ("9007199254740993.0") throw; doubles accept
// any JSON number; booleans accept only true and false.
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

// Runs a decoder that uses the readers above and turns a throw into a JsonError.
template <class F>
auto decodeJson(F&& decoder) -> Result<decltype(decoder()), JsonError> {
    try {
        return decoder();
    } catch (const JsonDecodeError& error) {
        return failure(JsonError{error.what()});
    } catch (const nlohmann::json::exception& error) {
        return failure(JsonError{error.what()});
    }
}

} // namespace vistrel

#include "VistrelKit/Foundation/JsonReaders.inl"
