#include "VistrelKit/Foundation/Json.h"
#include "VistrelKit/Foundation/JsonReaders.inl"

#include <QTimeZone>

#include <cmath>
#include <limits>
#include <string>
#include <unordered_set>
#include <vector>

namespace vistrel {

namespace {

// 2001-01-01 00:00:00 UTC in seconds since the Unix epoch.
constexpr qint64 referenceDateUnixSeconds = 978307200;

struct DuplicateKey {
    std::string key;
};

struct TooDeep {};

// Remembers the keys of every object being parsed: the parser itself lets the last of two equal
// keys win, which would hide a damaged or forged file. Stops at once past the depth limit.
template <class J>
class DuplicateKeyCheck {
public:
    explicit DuplicateKeyCheck(int maximumDepth = std::numeric_limits<int>::max())
        : m_maximumDepth(maximumDepth) {}

    bool operator()(int depth, nlohmann::json::parse_event_t event, J& parsed) {
        using Event = nlohmann::json::parse_event_t;
        if ((event == Event::object_start || event == Event::array_start) && depth > m_maximumDepth)
            throw TooDeep{};
        if (event == Event::object_start)
            m_objects.emplace_back();
        else if (event == Event::object_end)
            m_objects.pop_back();
        else if (event == Event::key &&
                 !m_objects.back().insert(parsed.template get<std::string>()).second)
            throw DuplicateKey{parsed.template get<std::string>()};
        return true;
    }

private:
    int m_maximumDepth;
    std::vector<std::unordered_set<std::string>> m_objects;
};

template <class J>
Result<J, JsonError> parseAs(QByteArrayView bytes,
                             int maximumDepth = std::numeric_limits<int>::max()) {
    try {
        J value =
            J::parse(bytes.begin(), bytes.end(), DuplicateKeyCheck<J>(maximumDepth), true, false);
        if (!JsonText::isFinite(value))
            return failure(JsonError{"number out of range"});
        return value;
    } catch (const TooDeep&) {
        return failure(JsonError{"nested too deeply"});
    } catch (const DuplicateKey& duplicate) {
        return failure(JsonError{"duplicate key \"" + duplicate.key + "\""});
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
