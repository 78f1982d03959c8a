#include "VistrelKit/Clips/ClipDocument.h"

#include "VistrelKit/Foundation/Json.h"

#include <gtest/gtest.h>

namespace vistrel {
namespace {

const QString digest =
    QStringLiteral("0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef");

ClipDocument fixture() {
    const QDateTime created = QDateTime::fromMSecsSinceEpoch(1'700'000'000'123, Qt::UTC);
    return ClipDocument::created(
        {QUuid::fromString(QStringLiteral("{6f1c0f0e-3a0b-4c55-9d36-0e6a7b8c9d10}")),
         QStringLiteral("Recording"), PixelSize{1920, 1080}, ClipTime{1, 1}, digest, false, true},
        created);
}

QByteArray encoded(const OrderedJson& json) {
    return *JsonText::serialize(json);
}

TEST(ClipDocumentTests, NewManifestKeepsTheWholeClip) {
    const ClipDocument document = fixture();
    EXPECT_EQ(document.schemaVersion, 2);
    EXPECT_EQ(document.revision, 0u);
    EXPECT_EQ(document.modifiedAt, document.createdAt);
    EXPECT_EQ(document.range, (ClipRange{{0, 60000}, {1, 1}}));
    EXPECT_FALSE(document.kept);
    EXPECT_FALSE(document.trashedAt);
    EXPECT_TRUE(document.validated());
}

TEST(ClipDocumentTests, ValidationRefusesBrokenRules) {
    const struct {
        const char* name;
        void (*change)(ClipDocument&);
        std::optional<ClipFailure> failure;
    } cases[] = {
        {"sides of 2",
         [](ClipDocument& d) {
             d.pixelSize = {2, 2};
         },
         std::nullopt},
        {"sides of 3840",
         [](ClipDocument& d) {
             d.pixelSize = {3840, 3840};
         },
         std::nullopt},
        {"width of 1", [](ClipDocument& d) { d.pixelSize.width = 1; }, ClipFailure::invalid},
        {"height of 3841", [](ClipDocument& d) { d.pixelSize.height = 3841; },
         ClipFailure::invalid},
        {"upper-case digest", [](ClipDocument& d) { d.sourceDigest = d.sourceDigest.toUpper(); },
         std::nullopt},
        {"digest of 63", [](ClipDocument& d) { d.sourceDigest.chop(1); }, ClipFailure::invalid},
        {"digest of 65", [](ClipDocument& d) { d.sourceDigest += u'a'; }, ClipFailure::invalid},
        {"digest with g", [](ClipDocument& d) { d.sourceDigest[10] = u'g'; }, ClipFailure::invalid},
        {"duration of 0 ticks",
         [](ClipDocument& d) {
             d.duration = {0, 600};
         },
         ClipFailure::invalid},
        {"timescale of 0",
         [](ClipDocument& d) {
             d.duration = {1, 0};
         },
         ClipFailure::invalid},
        {"end one tick past",
         [](ClipDocument& d) {
             d.range.end = {60001, 60000};
         },
         ClipFailure::invalid},
        {"version 1 with sound", [](ClipDocument& d) { d.schemaVersion = 1; },
         ClipFailure::invalid},
        {"version 1 silent",
         [](ClipDocument& d) {
             d.schemaVersion = 1;
             d.hasAudio = false;
         },
         std::nullopt},
        {"version 3", [](ClipDocument& d) { d.schemaVersion = 3; },
         ClipFailure::unsupportedVersion},
        {"version 0 before any other rule",
         [](ClipDocument& d) {
             d.schemaVersion = 0;
             d.duration = {};
         },
         ClipFailure::unsupportedVersion},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ClipDocument document = fixture();
        c.change(document);
        const auto validated = document.validated();
        if (c.failure)
            EXPECT_EQ(validated.error(), *c.failure);
        else
            EXPECT_EQ(*validated, document);
    }
}

TEST(ClipDocumentTests, RoundTripKeepsEveryFieldAndLeavesOutAbsentTrash) {
    ClipDocument document = fixture();
    document.revision = std::numeric_limits<std::uint64_t>::max();
    document.title = QStringLiteral("녹화 \"one\"");
    const QByteArray bytes = *document.encoded();
    EXPECT_FALSE(bytes.contains("trashedAt"));
    EXPECT_FALSE(bytes.contains("\": ") || bytes.contains('\n')) << "compact";
    EXPECT_TRUE(
        bytes.startsWith("{\"schemaVersion\":2,\"id\":\"6F1C0F0E-3A0B-4C55-9D36-0E6A7B8C9D10\""));
    EXPECT_EQ(*ClipDocument::decoded(bytes), document);

    document.trashedAt = QDateTime::fromMSecsSinceEpoch(1'800'000'000'456, Qt::UTC);
    EXPECT_EQ(*ClipDocument::decoded(*document.encoded()), document);
}

TEST(ClipDocumentTests, ReadingAcceptsNullTrashUnknownKeysAndLowerCaseIds) {
    OrderedJson json = fixture().toJson();
    json["trashedAt"] = nullptr;
    json["futureKey"] = "ignored";
    json["id"] = "6f1c0f0e-3a0b-4c55-9d36-0e6a7b8c9d10";
    const auto read = ClipDocument::decoded(encoded(json));
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, fixture());
}

TEST(ClipDocumentTests, VersionIsReadBeforeAnyOtherKey) {
    for (const char* text : {R"({"schemaVersion":3})", R"({"schemaVersion":0,"id":7})"}) {
        SCOPED_TRACE(text);
        const auto read = ClipDocument::decoded(QByteArray(text));
        EXPECT_EQ(read.error(), ClipDocument::ReadError(ClipFailure::unsupportedVersion));
    }
    EXPECT_TRUE(std::holds_alternative<JsonError>(
        ClipDocument::decoded(QByteArray(R"({"schemaVersion":"2"})")).error()));
}

TEST(ClipDocumentTests, VersionOneMayLeaveOutSoundButNeverInterruption) {
    OrderedJson json = fixture().toJson();
    json["schemaVersion"] = 1;
    json.erase("hasAudio");
    const auto read = ClipDocument::decoded(encoded(json));
    ASSERT_TRUE(read);
    EXPECT_FALSE(read->hasAudio);
    EXPECT_EQ(read->schemaVersion, 1);
    EXPECT_TRUE(read->validated());
    EXPECT_FALSE(read->encoded()->contains("\"schemaVersion\":2"));

    json["hasAudio"] = true;
    EXPECT_EQ(ClipDocument::decoded(encoded(json))->validated().error(), ClipFailure::invalid);

    for (const int version : {1, 2}) {
        SCOPED_TRACE(version);
        OrderedJson withoutInterruption = fixture().toJson();
        withoutInterruption["schemaVersion"] = version;
        withoutInterruption.erase("interrupted");
        EXPECT_TRUE(std::holds_alternative<JsonError>(
            ClipDocument::decoded(encoded(withoutInterruption)).error()));
    }
    OrderedJson versionTwoWithoutSound = fixture().toJson();
    versionTwoWithoutSound.erase("hasAudio");
    EXPECT_FALSE(ClipDocument::decoded(encoded(versionTwoWithoutSound)));
}

TEST(ClipDocumentTests, RevisionIsAnExactUnsignedInteger) {
    OrderedJson json = fixture().toJson();
    json["revision"] = -1;
    EXPECT_FALSE(ClipDocument::decoded(encoded(json)));
    const QByteArray exact = QByteArray(encoded(fixture().toJson()))
                                 .replace("\"revision\":0", "\"revision\":18446744073709551615");
    EXPECT_EQ(ClipDocument::decoded(exact)->revision, 18446744073709551615u);
}

} // namespace
} // namespace vistrel
