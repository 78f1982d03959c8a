#pragma once

#include "VistrelKit/Foundation/JsonFwd.h"
#include "VistrelKit/Runtime/Result.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QString>
#include <QUuid>

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace vistrel {

namespace JsonText {

// Parses one JSON value; trailing bytes, comments, NaN, Infinity and an object with two equal
// keys are refused.
Result<Json, JsonError> parse(QByteArrayView bytes);
Result<OrderedJson, JsonError> parseOrdered(QByteArrayView bytes);
// The same, refusing while it parses any array or object nested more than `maximumDepth` levels
// inside the top-level value (which is level 0), so that a file of nested brackets costs no
// more than its bytes.
Result<Json, JsonError> parse(QByteArrayView bytes, int maximumDepth);
Result<OrderedJson, JsonError> parseOrdered(QByteArrayView bytes, int maximumDepth);

// Compact text without whitespace; a non-finite number anywhere is refused, never written as null,
// and so is a string that is not valid UTF-8.
Result<QByteArray, JsonError> serialize(const Json& value);
Result<QByteArray, JsonError> serialize(const OrderedJson& value);

// How the text is laid out for readers outside the program: indented one member per line or
// compact, and "/" written as "\/" where the reader expects it so.
struct JsonLayout {
    bool indented = false;
    bool escapesSlashes = false;
};
Result<QByteArray, JsonError> serialize(const Json& value, JsonLayout layout);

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

// Runs a decoder that uses the strict readers (JsonFwd.h) and turns a throw into a JsonError.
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
