#include "VistrelKit/Foundation/Json.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <optional>

using namespace vistrel;

namespace {

QByteArray textOf(const Json& value) {
    auto text = JsonText::serialize(value);
    EXPECT_TRUE(text.hasValue());
    return text.hasValue() ? text.value() : QByteArray();
}

} // namespace

TEST(JsonTextTests, ExtremeNumbersRoundTripExactly) {
    const auto parsed = JsonText::parse(R"({"revision":18446744073709551615,"tiny":5e-324})");
    ASSERT_TRUE(parsed.hasValue());
    EXPECT_EQ(readUInt64(requiredField(*parsed, "revision")),
              std::numeric_limits<std::uint64_t>::max());
    EXPECT_EQ(readDouble(requiredField(*parsed, "tiny")),
              std::numeric_limits<double>::denorm_min());

    const auto reparsed = JsonText::parse(textOf(*parsed));
    ASSERT_TRUE(reparsed.hasValue());
    EXPECT_EQ(*reparsed, *parsed);
    EXPECT_EQ(textOf(*parsed), QByteArray(R"({"revision":18446744073709551615,"tiny":5e-324})"));
}

TEST(JsonTextTests, NonFiniteNumbersAreRefusedBothWays) {
    for (const double number : {std::nan(""), std::numeric_limits<double>::infinity(),
                                -std::numeric_limits<double>::infinity()}) {
        EXPECT_FALSE(JsonText::serialize(Json{{"nested", Json::array({1, number})}}).hasValue());
        EXPECT_FALSE(JsonText::serialize(OrderedJson{{"value", number}}).hasValue());
    }
    for (const char* text : {"NaN", "[Infinity]", "1e400", "{\"a\":-1e999}"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(JsonText::parse(text).hasValue());
    }
}

TEST(JsonTextTests, DeeplyNestedTextDoesNotExhaustTheStack) {
    constexpr qsizetype depth = 500'000;
    EXPECT_TRUE(JsonText::parse(QByteArray(depth, '[') + QByteArray(depth, ']')).hasValue());
}

// The limit stops the parse where it is passed, before the rest of the text costs memory.
TEST(JsonTextTests, ADepthLimitRefusesDeeperTextWhileParsing) {
    const auto nested = [](qsizetype levels) {
        return QByteArray(levels, '[') + "1" + QByteArray(levels, ']');
    };
    EXPECT_TRUE(JsonText::parse(nested(4), 3).hasValue());
    EXPECT_FALSE(JsonText::parse(nested(5), 3).hasValue());
    EXPECT_TRUE(JsonText::parse(R"({"a":{"b":[{}]}})", 3).hasValue());
    EXPECT_FALSE(JsonText::parse(R"({"a":{"b":[{"c":[]}]}})", 3).hasValue());
    // Sixteen mebibytes of brackets, refused after a few levels.
    EXPECT_FALSE(JsonText::parse(QByteArray(16 << 20, '['), 64).hasValue());
}

TEST(JsonTextTests, AnObjectWithTwoEqualKeysIsRefused) {
    for (const char* text : {R"({"a":1,"a":2})", R"({"a":1,"b":{"c":1,"c":1}})",
                             R"([{"a":1},{"b":[{"x":0,"y":0,"x":1}]}])"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(JsonText::parse(text).hasValue());
        EXPECT_FALSE(JsonText::parseOrdered(text).hasValue());
    }
    // The same key in different objects is no duplicate.
    EXPECT_TRUE(JsonText::parse(R"({"a":{"a":1},"b":[{"a":1},{"a":2}]})").hasValue());
}

TEST(JsonTextTests, OutputIsCompactWithKeysSortedOrInOrder) {
    EXPECT_EQ(textOf(Json{{"b", 1}, {"a", Json::array({true, nullptr})}}),
              QByteArray(R"({"a":[true,null],"b":1})"));
    OrderedJson ordered;
    ordered["b"] = 1;
    ordered["a"] = "x";
    EXPECT_EQ(JsonText::serialize(ordered).value(), QByteArray(R"({"b":1,"a":"x"})"));
}

TEST(JsonTextTests, MalformedTextIsAnError) {
    for (const char* text : {"", "{", "{\"a\":1} trailing", "// comment\n{}", "{'a':1}"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(JsonText::parse(text).hasValue());
    }
}

TEST(JsonValueTests, UuidsAreUpperCaseAndReadInEitherCase) {
    const QUuid uuid = QUuid::fromString(QStringLiteral("6f1c2a3b-4d5e-4f60-8a7b-9c0d1e2f3a4b"));
    EXPECT_EQ(encodeUuid(uuid), "6F1C2A3B-4D5E-4F60-8A7B-9C0D1E2F3A4B");
    EXPECT_EQ(decodeUuid("6f1c2a3b-4d5e-4f60-8a7b-9c0d1e2f3a4b"), uuid);
    EXPECT_EQ(decodeUuid("6F1C2A3B-4D5E-4F60-8A7B-9C0D1E2F3A4B"), uuid);

    for (const char* text :
         {"{6F1C2A3B-4D5E-4F60-8A7B-9C0D1E2F3A4B}", "6F1C2A3B4D5E4F608A7B9C0D1E2F3A4B",
          "6F1C2A3B-4D5E-4F60-8A7B-9C0D1E2F3A4", "6F1C2A3B-4D5E-4F60-8A7B-9C0D1E2F3A4G", ""}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(decodeUuid(text).has_value());
    }
}

TEST(JsonValueTests, DatesCountSecondsFrom2001) {
    const QDateTime reference(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC);
    EXPECT_EQ(encodeDate(reference), 0.0);
    EXPECT_EQ(encodeDate(reference.addMSecs(1500)), 1.5);
    EXPECT_EQ(decodeDate(-978307200.0), QDateTime::fromMSecsSinceEpoch(0, Qt::UTC));
    EXPECT_EQ(decodeDate(86400.25), reference.addMSecs(86400250));
    EXPECT_FALSE(decodeDate(std::nan("")).isValid());
}

TEST(JsonValueTests, DatesBeyondTheRangeOfMillisecondsAreRefused) {
    for (const double seconds : {1e300, -1e300, 9.3e15, std::nan("")}) {
        SCOPED_TRACE(seconds);
        EXPECT_FALSE(decodeDate(seconds).isValid());
        EXPECT_THROW(readDate(Json(seconds)), JsonDecodeError);
    }
    EXPECT_EQ(readDate(Json(0.0)), QDateTime(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC));
}

TEST(JsonValueTests, Base64IsStrictAndPadded) {
    EXPECT_EQ(encodeBase64("PNG!"), "UE5HIQ==");
    EXPECT_EQ(decodeBase64("UE5HIQ=="), QByteArray("PNG!"));
    EXPECT_EQ(decodeBase64(""), QByteArray());
    for (const char* text : {"UE5HIQ", "UE5HIQ=", "UE5H IQ==", "UE5HIQ==\n",
                             "UE5HIR==", "U===", "UE=5HIQ=", "UE5H-Q=="}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(decodeBase64(text).has_value());
    }
}

TEST(JsonReaderTests, ReadersRefuseWrongTypesAndInexactIntegers) {
    const Json object = JsonText::parse(R"({"whole":3.0,"half":2.5,"big":9223372036854775808,
        "negative":-1,"flag":true,"text":"t","none":null})")
                            .value();
    EXPECT_EQ(readInt64(requiredField(object, "whole")), 3);
    EXPECT_EQ(readUInt64(requiredField(object, "big")), 9223372036854775808ull);

    const struct {
        const char* key;
        std::function<void(const Json&)> read;
    } refusals[] = {
        {"half", [](const Json& v) { readInt64(v); }},
        {"big", [](const Json& v) { readInt64(v); }},
        {"negative", [](const Json& v) { readUInt64(v); }},
        {"flag", [](const Json& v) { readDouble(v); }},
        {"text", [](const Json& v) { readBool(v); }},
        {"none", [](const Json& v) { readString(v); }},
        {"whole", [](const Json& v) { readBool(v); }},
    };
    for (const auto& refusal : refusals) {
        SCOPED_TRACE(refusal.key);
        EXPECT_THROW(refusal.read(requiredField(object, refusal.key)), JsonDecodeError);
    }
    EXPECT_THROW(requiredField(object, "absent"), JsonDecodeError);
    EXPECT_EQ(optionalField(object, "absent"), nullptr);
    EXPECT_THROW(requiredField(Json::array(), "whole"), JsonDecodeError);
}

TEST(JsonReaderTests, IntegersAreExactOrRefused) {
    const struct {
        const char* text;
        std::optional<std::int64_t> signedValue;
        std::optional<std::uint64_t> unsignedValue;
    } cases[] = {
        {"-9223372036854775808", std::numeric_limits<std::int64_t>::min(), std::nullopt},
        {"-9223372036854775809", std::nullopt, std::nullopt}, // read as the double -2^63
        {"18446744073709551616", std::nullopt, std::nullopt}, // read as the double 2^64
        {"9007199254740991.0", 9007199254740991, 9007199254740991u},
        {"9007199254740993.0", std::nullopt, std::nullopt}, // the double 2^53
        {"-9007199254740992.0", std::nullopt, std::nullopt},
        {"1e3", 1000, 1000u},
        {"1e19", std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const Json value = JsonText::parse(c.text).value();
        if (c.signedValue) {
            EXPECT_EQ(readInt64(value), *c.signedValue);
        } else {
            EXPECT_THROW(readInt64(value), JsonDecodeError);
        }
        if (c.unsignedValue) {
            EXPECT_EQ(readUInt64(value), *c.unsignedValue);
        } else {
            EXPECT_THROW(readUInt64(value), JsonDecodeError);
        }
    }
}

TEST(JsonReaderTests, UnsignedReaderTakesNonNegativeIntegersBuiltInCode) {
    // Parsed text makes them unsigned; a value built from an int keeps them signed.
    const Json built = {{"count", 5}, {"zero", 0}, {"negative", -1}};
    EXPECT_EQ(readUInt64(requiredField(built, "count")), 5u);
    EXPECT_EQ(readUInt64(requiredField(built, "zero")), 0u);
    EXPECT_THROW(readUInt64(requiredField(built, "negative")), JsonDecodeError);
    const OrderedJson ordered = {{"count", 7}};
    EXPECT_EQ(readUInt64(requiredField(ordered, "count")), 7u);
}

TEST(JsonReaderTests, DecodeJsonTurnsThrowsIntoErrors) {
    const Json object = {{"id", "not a uuid"}};
    const auto decoded = decodeJson([&] { return readUuid(requiredField(object, "id")); });
    ASSERT_FALSE(decoded.hasValue());
    EXPECT_FALSE(decoded.error().message.empty());
    const auto fine = decodeJson([&] { return 7; });
    EXPECT_EQ(fine.value(), 7);
}

TEST(JsonTextTests, LayoutsIndentAndEscapeSlashesOnlyInsideStrings) {
    const Json value{{"b/c", "a/b"}, {"a", Json{{"z", 1}, {"y", 2.5}}}};
    EXPECT_EQ(JsonText::serialize(value, {.indented = false, .escapesSlashes = true}).value(),
              QByteArray(R"({"a":{"y":2.5,"z":1},"b\/c":"a\/b"})"));
    EXPECT_EQ(
        JsonText::serialize(value, {.indented = true, .escapesSlashes = false}).value(),
        QByteArray("{\n  \"a\": {\n    \"y\": 2.5,\n    \"z\": 1\n  },\n  \"b/c\": \"a/b\"\n}"));
    // A string that is not UTF-8 cannot be written, whatever the layout.
    EXPECT_FALSE(JsonText::serialize(Json{{"text", std::string("\xff\xfe")}}, {.indented = true})
                     .hasValue());
    EXPECT_FALSE(JsonText::serialize(Json{{"value", std::nan("")}}, {.indented = true}).hasValue());
}
