#include "VistrelKit/Annotations/AnnotationImage.h"
#include "VistrelKit/Foundation/Json.h"

#include "VistrelKit/Document/DocumentFixtures.h"

#include <QCryptographicHash>

#include <gtest/gtest.h>

#include <vector>

namespace vistrel {
namespace {

using testing::bigEndian;
using testing::declaredPng;
using testing::declaredPngOfLength;
using testing::encodedPng;

QByteArray chunk(const char* type, const QByteArray& data) {
    QByteArray bytes;
    testing::appendChunk(bytes, type, data);
    return bytes;
}

QByteArray jpeg() {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImage(4, 4, QImage::Format_RGB32).save(&buffer, "JPG");
    return bytes;
}

TEST(AnnotationImageTests, AValidPictureCarriesItsSizeAndDigest) {
    const QByteArray png = encodedPng(1, 1);
    const QUuid id = QUuid::createUuid();
    const auto image = AnnotationImage::make(png, id);
    ASSERT_TRUE(image.hasValue());
    EXPECT_EQ(image->id(), id);
    EXPECT_EQ(image->pixelSize(), (PixelSize{1, 1}));
    EXPECT_EQ(image->pngData(), png);
    EXPECT_EQ(
        image->contentIdentity(),
        QString::fromLatin1(QCryptographicHash::hash(png, QCryptographicHash::Sha256).toHex()));
    EXPECT_EQ(image->validated(), *image);
}

TEST(AnnotationImageTests, RefusesBytesThatAreNotOneSmallCompleteStillPng) {
    const QByteArray png = encodedPng(1, 1);
    const QByteArray twoFrames = bigEndian(2) + bigEndian(0);
    const struct {
        const char* name;
        QByteArray bytes;
        bool valid;
    } cases[] = {
        {"32 bytes", png.left(32), false},
        {"8192 x 1953", declaredPng(8192, 1953), true},
        {"8192 x 1954", declaredPng(8192, 1954), false},
        {"8193 x 1", declaredPng(8193, 1), false},
        {"0 x 1", declaredPng(0, 1), false},
        {"JPEG", jpeg(), false},
        {"first chunk not the header", QByteArray(png).insert(8, chunk("tEXt", "k")), false},
        {"text chunk after the header", declaredPng(2, 2, "x", chunk("tEXt", "k")), true},
        {"two frames", declaredPng(2, 2, "x", chunk("acTL", twoFrames)), false},
        {"no end chunk", png.left(png.size() - 12), false},
        {"chunk running past the end", png.left(png.size() - 1), false},
        {"16,000,000 bytes", declaredPngOfLength(16'000'000), true},
        {"16,000,001 bytes", declaredPngOfLength(16'000'001), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto image = AnnotationImage::make(c.bytes, QUuid::createUuid());
        EXPECT_EQ(image.hasValue(), c.valid);
        if (!image) {
            EXPECT_EQ(image.error(), DocumentFailure::invalid);
        }
    }
}

TEST(AnnotationImageTests, KeepsAPrivateCopyOfTheCallersBytes) {
    const QByteArray png = encodedPng(1, 1);
    std::vector<char> buffer(png.begin(), png.end());
    const auto image = AnnotationImage::make(
        QByteArray::fromRawData(buffer.data(), qsizetype(buffer.size())), QUuid::createUuid());
    ASSERT_TRUE(image.hasValue());
    buffer[40] = char(~buffer[40]);
    EXPECT_EQ(image->pngData(), png);
}

TEST(AnnotationImageTests, JsonRoundTripsAndReadingInspectsTheBytes) {
    const AnnotationImage image =
        AnnotationImage::make(encodedPng(3, 2), QUuid::createUuid()).value();
    const OrderedJson json = image.toJson();
    EXPECT_EQ(AnnotationImage::fromJson(OrderedJson::parse(json.dump())), image);

    const struct {
        const char* name;
        void (*change)(OrderedJson&);
    } cases[] = {
        {"size differs from the bytes", [](OrderedJson& j) { j["pixelSize"]["width"] = 2; }},
        {"bytes not a PNG",
         [](OrderedJson& j) { j["pngData"] = encodeBase64(QByteArray(64, 'x')); }},
        {"Base64 with a line break", [](OrderedJson& j) { j["pngData"] = "iVBO\nRw0K"; }},
        {"missing id", [](OrderedJson& j) { j.erase("id"); }},
        {"missing size", [](OrderedJson& j) { j.erase("pixelSize"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        OrderedJson changed = json;
        c.change(changed);
        EXPECT_THROW(AnnotationImage::fromJson(changed), JsonDecodeError);
    }
}

TEST(AnnotationImageTests, EqualBytesAndIdMakeEqualPictures) {
    const QUuid id = QUuid::createUuid();
    const auto first = AnnotationImage::make(encodedPng(2, 2), id).value();
    const auto second = AnnotationImage::make(encodedPng(2, 2), id).value();
    EXPECT_EQ(first, second);
    EXPECT_EQ(first.contentIdentity(), second.contentIdentity());
    EXPECT_NE(first, AnnotationImage::make(encodedPng(2, 2), QUuid::createUuid()).value());
}

} // namespace
} // namespace vistrel
