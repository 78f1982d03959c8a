#include "VistrelKit/Foundation/PngEncoder.h"

#include <QColorSpace>
#include <QRandomGenerator>
#include <QtEndian>

#include <gtest/gtest.h>
#include <zlib.h>

namespace vistrel {
namespace {

// Noise with a share of translucent and fully clear pixels, in a straight-alpha format first.
QImage noiseImage(int width, int height, bool translucent, quint32 seed = 7) {
    QRandomGenerator random(seed);
    QImage image(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const quint32 value = random.generate();
            const int alpha = !translucent ? 255 : (x % 5 == 0 ? 0 : int(value >> 24));
            row[x] = qRgba(int(value & 0xff), int((value >> 8) & 0xff), int((value >> 16) & 0xff),
                           alpha);
        }
    }
    return image;
}

// What every decoder agrees on: colours in premultiplied form, where clear pixels have none.
QImage comparable(const QImage& image) {
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// The first pixel where two images differ, for a readable failure; empty when they agree.
std::string firstDifference(const QImage& actual, const QImage& expected) {
    if (actual.size() != expected.size())
        return "sizes differ";
    const QImage a = comparable(actual);
    const QImage b = comparable(expected);
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                return QStringLiteral("(%1, %2): %3 instead of %4")
                    .arg(x)
                    .arg(y)
                    .arg(a.pixel(x, y), 8, 16)
                    .arg(b.pixel(x, y), 8, 16)
                    .toStdString();
    return {};
}

struct Chunk {
    QByteArray type;
    QByteArray data;
};

// Walks the chunks, checking every CRC; the IDAT data is one zlib stream whose Adler-32 is
// checked by inflating it whole.
std::vector<Chunk> chunksOf(const QByteArray& png) {
    std::vector<Chunk> chunks;
    EXPECT_EQ(png.left(8), QByteArray("\x89PNG\r\n\x1a\n", 8));
    qsizetype offset = 8;
    while (offset + 12 <= png.size()) {
        const auto length = qFromBigEndian<quint32>(png.constData() + offset);
        const QByteArray typed = png.mid(offset + 4, qsizetype(length) + 4);
        const auto crc = qFromBigEndian<quint32>(png.constData() + offset + 8 + length);
        EXPECT_EQ(crc,
                  crc32(0, reinterpret_cast<const Bytef*>(typed.constData()), uInt(typed.size())));
        chunks.push_back({typed.left(4), typed.mid(4)});
        offset += 12 + qsizetype(length);
    }
    EXPECT_EQ(offset, png.size());
    return chunks;
}

void expectValidStream(const QByteArray& png, int width, int height, int channels) {
    QByteArray stream;
    for (const Chunk& chunk : chunksOf(png))
        if (chunk.type == "IDAT")
            stream += chunk.data;
    QByteArray raw(qsizetype(height) * (qsizetype(width) * channels + 1) + 1, '\0');
    uLongf rawLength = uLongf(raw.size());
    ASSERT_EQ(uncompress(reinterpret_cast<Bytef*>(raw.data()), &rawLength,
                         reinterpret_cast<const Bytef*>(stream.constData()), uLong(stream.size())),
              Z_OK);
    EXPECT_EQ(qsizetype(rawLength), raw.size() - 1);
}

int colourTypeOf(const QByteArray& png) {
    return png.at(25);
}

TEST(PngEncoderTests, DecodesToTheExactPixelsOfEveryFormat) {
    const struct {
        QImage::Format format;
        bool translucent;
    } cases[] = {
        {QImage::Format_RGB32, false},
        {QImage::Format_ARGB32, true},
        {QImage::Format_ARGB32_Premultiplied, true},
        {QImage::Format_RGBX8888, false},
        {QImage::Format_RGBA8888, true},
        {QImage::Format_RGBA8888_Premultiplied, true},
        {QImage::Format_RGB888, false},
        {QImage::Format_Grayscale8, false},
        {QImage::Format_RGB16, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.format));
        const QImage image = noiseImage(173, 61, c.translucent).convertToFormat(c.format);
        const std::optional<QByteArray> png = PngEncoder::encode(image);
        ASSERT_TRUE(png);
        const QImage decoded = QImage::fromData(*png, "PNG");
        ASSERT_FALSE(decoded.isNull());
        EXPECT_EQ(firstDifference(decoded, image), "");
        expectValidStream(*png, 173, 61, c.translucent ? 4 : 3);
    }
}

// Sizes that make one band, many bands with a short last one, and bands of a single row.
TEST(PngEncoderTests, BandsJoinIntoOneValidStream) {
    const struct {
        int width;
        int height;
    } sizes[] = {{1, 1}, {700, 500}, {1, 70'000}, {70'000, 3}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
        const QImage image = noiseImage(size.width, size.height, true);
        const std::optional<QByteArray> png = PngEncoder::encode(image);
        ASSERT_TRUE(png);
        expectValidStream(*png, size.width, size.height, 4);
        EXPECT_EQ(firstDifference(QImage::fromData(*png, "PNG"), image), "");
    }
}

TEST(PngEncoderTests, EveryPremultipliedPixelSurvivesTheStraightAlphaFile) {
    QImage image(256, 256, QImage::Format_ARGB32_Premultiplied);
    for (int alpha = 0; alpha < 256; ++alpha)
        for (int colour = 0; colour < 256; ++colour) {
            const int component = std::min(colour, alpha);
            image.setPixel(colour, alpha,
                           qRgba(component, component / 2, alpha - component, alpha));
        }
    const QImage decoded = QImage::fromData(*PngEncoder::encode(image), "PNG");
    EXPECT_EQ(firstDifference(decoded, image), "");
}

TEST(PngEncoderTests, OpaqueImagesAreWrittenWithoutAlpha) {
    const QImage opaque = noiseImage(40, 30, false);
    EXPECT_EQ(colourTypeOf(*PngEncoder::encode(
                  opaque.convertToFormat(QImage::Format_RGBA8888_Premultiplied))),
              2);
    EXPECT_EQ(colourTypeOf(*PngEncoder::encode(noiseImage(40, 30, true))), 6);
}

TEST(PngEncoderTests, TheSamePixelsGiveTheSameBytes) {
    const QImage image = noiseImage(900, 400, true, 11);
    QImage copy = image.convertToFormat(QImage::Format_ARGB32);
    copy.detach();
    EXPECT_EQ(PngEncoder::encode(image), PngEncoder::encode(copy));
}

TEST(PngEncoderTests, FilesAreTaggedSrgbAndOtherSpacesAreConverted) {
    QImage wide = noiseImage(20, 20, false);
    wide.setColorSpace(QColorSpace::DisplayP3);
    const QImage decoded = QImage::fromData(*PngEncoder::encode(wide), "PNG");
    EXPECT_EQ(decoded.colorSpace(), QColorSpace(QColorSpace::SRgb));
    EXPECT_EQ(firstDifference(decoded, wide.convertedToColorSpace(QColorSpace::SRgb)), "");
}

TEST(PngEncoderTests, ANullImageHasNoPng) {
    EXPECT_FALSE(PngEncoder::encode(QImage()));
}

} // namespace
} // namespace vistrel
