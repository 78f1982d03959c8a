#include "VistrelKit/Foundation/Json.h"
#include "VistrelKit/Foundation/JsonReaders.inl"

#include <QTimeZone>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

namespace vistrel {

namespace {

// 2001-01-01 00:00:00 UTC in seconds since the Unix epoch.
constexpr qint64 referenceDateUnixSeconds = 978307200;

// Reads the text once, building nothing, for what the parser itself lets through: two equal keys
// in one object (it keeps the last, which would hide a damaged or forged file) and nesting past
// the limit, where it stops at once. The parser's own callbacks would do the same in quadratic
// time over a large object.
class TextCheck final : public nlohmann::json_sax<nlohmann::json> {
public:
    explicit TextCheck(int maximumDepth)
        : m_maximumDepth(maximumDepth) {}

    // The first fault found, or none.
    const std::optional<JsonError>& fault() const { return m_fault; }

    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override {
        if (!open())
            return false;
        m_objects.emplace_back();
        return true;
    }
    bool key(string_t& key) override {
        if (m_objects.back().insert(key).second)
            return true;
        m_fault = JsonError{"duplicate key \"" + key + "\""};
        return false;
    }
    bool end_object() override {
        m_objects.pop_back();
        --m_depth;
        return true;
    }
    bool start_array(std::size_t) override { return open(); }
    bool end_array() override {
        --m_depth;
        return true;
    }
    bool parse_error(std::size_t, const std::string&,
                     const nlohmann::detail::exception& error) override {
        m_fault = JsonError{error.what()};
        return false;
    }

private:
    bool open() {
        if (m_depth++ <= m_maximumDepth)
            return true;
        m_fault = JsonError{"nested too deeply"};
        return false;
    }

    int m_maximumDepth;
    int m_depth = 0;
    std::vector<std::unordered_set<std::string>> m_objects;
    std::optional<JsonError> m_fault;
};

template <class J>
Result<J, JsonError> parseAs(QByteArrayView bytes,
                             int maximumDepth = std::numeric_limits<int>::max()) {
    TextCheck check(maximumDepth);
    nlohmann::json::sax_parse(bytes.begin(), bytes.end(), &check);
    if (check.fault())
        return failure(*check.fault());
    try {
        J value = J::parse(bytes.begin(), bytes.end());
        if (!JsonText::isFinite(value))
            return failure(JsonError{"number out of range"});
        return value;
    } catch (const nlohmann::json::exception& error) {
        return failure(JsonError{error.what()});
    }
}

// Walks with a stack of its own: a deeply nested text must not overflow the thread's stack.
template <class J>
bool allFinite(const J& root) {
    std::vector<const J*> pending{&root};
    while (!pending.empty()) {
        const J& value = *pending.back();
        pending.pop_back();
        if (value.is_number_float() && !std::isfinite(value.template get<double>()))
            return false;
        if (value.is_structured()) {
            for (const auto& element : value)
                pending.push_back(&element);
        }
    }
    return true;
}

template <class J>
Result<QByteArray, JsonError> serializeAs(const J& value, JsonText::JsonLayout layout = {}) {
    if (!allFinite(value))
        return failure(JsonError{"non-finite number"});
    try {
        const std::string text = value.dump(layout.indented ? 2 : -1);
        QByteArray bytes(text.data(), static_cast<qsizetype>(text.size()));
        // Outside strings the text holds no "/", so every one is inside a string.
        if (layout.escapesSlashes)
            bytes.replace('/', QByteArrayLiteral("\\/"));
        return bytes;
    } catch (const nlohmann::json::exception& error) {
        return failure(JsonError{error.what()});
    }
}

bool isHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

bool isBase64Symbol(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' ||
           c == '/';
}

} // namespace

namespace JsonText {

Result<Json, JsonError> parse(QByteArrayView bytes) {
    return parseAs<Json>(bytes);
}

Result<OrderedJson, JsonError> parseOrdered(QByteArrayView bytes) {
    return parseAs<OrderedJson>(bytes);
}

Result<Json, JsonError> parse(QByteArrayView bytes, int maximumDepth) {
    return parseAs<Json>(bytes, maximumDepth);
}

Result<OrderedJson, JsonError> parseOrdered(QByteArrayView bytes, int maximumDepth) {
    return parseAs<OrderedJson>(bytes, maximumDepth);
}

Result<QByteArray, JsonError> serialize(const Json& value) {
    return serializeAs(value);
}

Result<QByteArray, JsonError> serialize(const OrderedJson& value) {
    return serializeAs(value);
}

Result<QByteArray, JsonError> serialize(const Json& value, JsonLayout layout) {
    return serializeAs(value, layout);
}

bool isFinite(const Json& value) {
    return allFinite(value);
}

bool isFinite(const OrderedJson& value) {
    return allFinite(value);
}

} // namespace JsonText

double encodeDate(const QDateTime& date) {
    return static_cast<double>(date.toMSecsSinceEpoch()) / 1000.0 -
           static_cast<double>(referenceDateUnixSeconds);
}

QDateTime decodeDate(double secondsSinceReferenceDate) {
    const double milliseconds = std::round(
        (secondsSinceReferenceDate + static_cast<double>(referenceDateUnixSeconds)) * 1000.0);
    // Converting a double beyond qint64 is undefined; NaN fails both comparisons.
    if (!(milliseconds >= -9223372036854775808.0 && milliseconds < 9223372036854775808.0))
        return {};
    return QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(milliseconds), Qt::UTC);
}

std::string encodeUuid(const QUuid& uuid) {
    return uuid.toString(QUuid::WithoutBraces).toUpper().toStdString();
}

std::optional<QUuid> decodeUuid(std::string_view text) {
    if (text.size() != 36)
        return std::nullopt;
    for (std::size_t index = 0; index < text.size(); ++index) {
        const bool hyphenPlace = index == 8 || index == 13 || index == 18 || index == 23;
        if (hyphenPlace ? text[index] != '-' : !isHexDigit(text[index]))
            return std::nullopt;
    }
    return QUuid::fromString(QLatin1StringView(text.data(), static_cast<qsizetype>(text.size())));
}

std::string encodeBase64(const QByteArray& bytes) {
    return bytes.toBase64().toStdString();
}

std::optional<QByteArray> decodeBase64(std::string_view text) {
    if (text.size() % 4 != 0)
        return std::nullopt;
    const std::size_t padding = text.ends_with("==") ? 2 : text.ends_with('=') ? 1 : 0;
    for (std::size_t index = 0; index < text.size() - padding; ++index)
        if (!isBase64Symbol(text[index]))
            return std::nullopt;
    const QByteArray encoded(text.data(), static_cast<qsizetype>(text.size()));
    QByteArray decoded = QByteArray::fromBase64(encoded);
    // Refuse encodings with stray bits in the last symbol: only the canonical text is accepted.
    if (decoded.toBase64() != encoded)
        return std::nullopt;
    return decoded;
}

// The strict readers, for both kinds of value; everywhere else sees only their declarations.
#define VISTREL_JSON_READERS(J)                                                                    \
    template const J& requiredField(const J&, std::string_view);                                   \
    template const J* optionalField(const J&, std::string_view);                                   \
    template double readDouble(const J&);                                                          \
    template std::int64_t readInt64(const J&);                                                     \
    template std::uint64_t readUInt64(const J&);                                                   \
    template bool readBool(const J&);                                                              \
    template std::string readString(const J&);                                                     \
    template QUuid readUuid(const J&);                                                             \
    template QDateTime readDate(const J&);                                                         \
    template QByteArray readBase64(const J&);
VISTREL_JSON_READERS(Json)
VISTREL_JSON_READERS(OrderedJson)
#undef VISTREL_JSON_READERS

} // namespace vistrel
