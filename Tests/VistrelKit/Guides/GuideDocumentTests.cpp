#include "VistrelKit/Guides/GuideFixtures.h"

#include "VistrelKit/Foundation/Json.h"

namespace vistrel {
namespace {

using testing::stepImage;
using testing::stepOf;

GuideDocument documentWith(const QString& title, std::vector<GuideStep> steps = {}) {
    return GuideDocument::make(QUuid::createUuid(), title, GuideDocument::Theme::light,
                               std::move(steps));
}

GuideDocument documentWithStep(const QString& stepTitle, const QString& body) {
    return documentWith({}, {stepOf(QUuid::createUuid(), stepTitle, body)});
}

std::optional<GuideFailure> failureOf(const GuideDocument& document) {
    const auto validated = document.validated();
    if (validated)
        return std::nullopt;
    return validated.error();
}

TEST(GuideDocumentTests, TextLimitsCountCharactersBytesAndLines) {
    const QString accent = QStringLiteral("e\u0301");
    const QString fourBytes = QString::fromUcs4(U"\U0001F600");
    const struct {
        const char* name;
        GuideDocument document;
        bool valid;
    } cases[] = {
        {"title of 100 characters", documentWith(QString(100, u'a')), true},
        {"title of 101 characters", documentWith(QString(101, u'a')), false},
        {"title of 100 four-byte characters", documentWith(fourBytes.repeated(100)), true},
        {"title of 100 characters over 1,024 bytes",
         documentWith((QStringLiteral("e") + QString(6, QChar(0x0301))).repeated(100)), false},
        {"title of 100 accented characters", documentWith(accent.repeated(100)), true},
        {"title with a tab and a carriage return", documentWith("a\tb\rc"), true},
        {"title with a line feed", documentWith("a\nb"), false},
        {"step title with a tab", documentWithStep("a\tb", {}), false},
        {"body with tabs and line feeds", documentWithStep({}, "a\tb\nc"), true},
        {"body with a carriage return", documentWithStep({}, "a\rb"), false},
        {"body of 12 lines", documentWithStep({}, QString(11, u'\n')), true},
        {"body of 12 line feeds", documentWithStep({}, QString(12, u'\n')), false},
        {"body of 11 lines joined by U+2028", documentWithStep({}, QString(10, QChar(0x2028))),
         true},
        {"body of 13 lines joined by U+2029", documentWithStep({}, QString(12, QChar(0x2029))),
         false},
        {"body of 600 characters", documentWithStep({}, QString(600, u'x')), true},
        {"body of 601 characters", documentWithStep({}, QString(601, u'x')), false},
        {"body of 400 characters over 4,096 bytes",
         documentWithStep({}, (QStringLiteral("e") + QString(6, QChar(0x0301))).repeated(400)),
         false},
        {"empty texts", documentWithStep({}, {}), true},
        {"no steps", documentWith({}), true},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        EXPECT_EQ(failureOf(testCase.document),
                  testCase.valid ? std::nullopt : std::optional(GuideFailure::invalid));
    }
}

TEST(GuideDocumentTests, StepsAreLimitedAndDistinct) {
    std::vector<GuideStep> steps;
    const QUuid shared = QUuid::createUuid();
    for (int index = 0; index < 64; ++index)
        steps.push_back(stepOf(shared));
    EXPECT_FALSE(failureOf(documentWith({}, steps)));
    steps.push_back(stepOf(shared));
    EXPECT_EQ(failureOf(documentWith({}, steps)), GuideFailure::invalid);
    const GuideStep step = stepOf(shared);
    EXPECT_EQ(failureOf(documentWith({}, {step, step})), GuideFailure::invalid);
}

TEST(GuideDocumentTests, AnotherVersionIsUnsupportedWhateverElseIsBroken) {
    for (const std::int64_t version : {0, 2, -1}) {
        SCOPED_TRACE(version);
        GuideDocument document = documentWith(QString(200, u'\n'));
        document.version = version;
        EXPECT_EQ(failureOf(document), GuideFailure::unsupportedVersion);
    }
}

TEST(GuideDocumentTests, TextsCompareUnderCanonicalEquivalence) {
    GuideDocument composed = documentWith(QStringLiteral("Caf\u00E9"));
    GuideDocument decomposed = composed;
    decomposed.title = QStringLiteral("Cafe\u0301");
    EXPECT_EQ(composed, decomposed);
    decomposed.theme = GuideDocument::Theme::dark;
    EXPECT_NE(composed, decomposed);
}

TEST(GuideDocumentTests, JsonRoundTripsAndDecodingChecksOnlyTheShape) {
    const GuideDocument document = documentWithStep("Open", "Click\nhere");
    const OrderedJson json = document.toJson();
    EXPECT_EQ(json.dump().substr(0, 12), "{\"version\":1");
    EXPECT_EQ(GuideDocument::fromJson(json), document);

    OrderedJson extra = json;
    extra["unknown"] = 3;
    EXPECT_EQ(GuideDocument::fromJson(extra), document);

    OrderedJson future = json;
    future["version"] = 7;
    EXPECT_EQ(failureOf(GuideDocument::fromJson(future)), GuideFailure::unsupportedVersion);

    for (const auto& [key, value] : std::vector<std::pair<std::string, OrderedJson>>{
             {"theme", "sepia"}, {"id", "not-a-uuid"}, {"steps", "none"}, {"title", 4}}) {
        SCOPED_TRACE(key);
        OrderedJson broken = json;
        broken[key] = value;
        EXPECT_THROW(GuideDocument::fromJson(broken), JsonDecodeError);
    }
    OrderedJson missing = json;
    missing.erase("theme");
    EXPECT_THROW(GuideDocument::fromJson(missing), JsonDecodeError);
}

TEST(GuideDocumentTests, SnapshotNeedsEveryNamedImageAndAtMost64) {
    const QUuid named = QUuid::createUuid();
    const GuideDocument document = documentWith({}, {stepOf(named)});
    GuideResources resources;
    EXPECT_FALSE(GuideSnapshot::make(document, resources));
    resources.insert(named, stepImage());
    resources.insert(QUuid::createUuid(), stepImage());
    EXPECT_TRUE(GuideSnapshot::make(document, resources));
    while (resources.size() < 65)
        resources.insert(QUuid::createUuid(), stepImage(2, 2));
    const auto tooMany = GuideSnapshot::make(document, resources);
    ASSERT_FALSE(tooMany);
    EXPECT_EQ(tooMany.error(), GuideWorkFailure(GuideFailure::invalid));
}

} // namespace
} // namespace vistrel
