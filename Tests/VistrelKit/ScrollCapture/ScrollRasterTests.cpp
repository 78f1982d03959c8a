#include "VistrelKit/ScrollCapture/ScrollAlignment.h"
#include "VistrelKit/ScrollCapture/ScrollRaster.h"

#include <QColorSpace>

#include <gtest/gtest.h>

using namespace vistrel;

namespace {

QByteArray greyRow(std::initializer_list<int> greys) {
    QByteArray row;
    for (const int grey : greys)
        row.append(char(grey)).append(char(grey)).append(char(grey)).append(char(255));
    return row;
}

std::optional<std::uint64_t> fingerprintOf(const QByteArray& row) {
    const auto prints = ScrollAlignment::fingerprints(
        reinterpret_cast<const std::uint8_t*>(row.constData()), row.size() / 4, 1);
    return prints.front();
}

std::uint64_t fnv1a(std::initializer_list<std::uint8_t> octets) {
    std::uint64_t hash = 14695981039346656037ull;
    for (const std::uint8_t octet : octets)
        hash = (hash ^ octet) * 1099511628211ull;
    return hash;
}

} // namespace

TEST(ScrollRaster, SizesAndBufferLengthsAreCheckedInOrder) {
    const struct {
        std::int64_t width;
        std::int64_t height;
        std::int64_t bytes;
        std::optional<ScrollRasterFailure> failure;
    } cases[] = {
        {32'768, 488, 32'768LL * 488 * 4, std::nullopt},
        {4'000, 4'000, 64'000'000, std::nullopt},
        {32'769, 1, 32'769LL * 4, ScrollRasterFailure::invalidSize},
        {4'000, 4'001, 4'000LL * 4'001 * 4, ScrollRasterFailure::invalidSize},
        {10, 10, 399, ScrollRasterFailure::invalidBytes},
        {10, 10, 401, ScrollRasterFailure::invalidBytes},
        {0, 10, 0, ScrollRasterFailure::invalidSize},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.width << "x" << c.height << " " << c.bytes);
        const auto raster = ScrollRaster::make(c.width, c.height, QByteArray(c.bytes, '\0'));
        if (c.failure) {
            ASSERT_FALSE(raster);
            EXPECT_EQ(raster.error(), *c.failure);
        } else {
            ASSERT_TRUE(raster);
            EXPECT_EQ(raster->byteCount(), c.bytes);
        }
    }
}

TEST(ScrollRaster, OversizedImageFailsBeforeConversion) {
    // A 1 x 32,769 image has few pixels but one side too long.
    const QImage image(1, 32'769, QImage::Format_RGB32);
    const auto raster = ScrollRaster::fromImage(image);
    ASSERT_FALSE(raster);
    EXPECT_EQ(raster.error(), ScrollRasterFailure::invalidSize);
}

TEST(ScrollRaster, ImagesBecomePremultipliedRgbaBytes) {
    QImage grab(3, 2, QImage::Format_RGB32);
    grab.fill(qRgb(10, 20, 30));
    QImage transparent(3, 2, QImage::Format_ARGB32);
    transparent.fill(Qt::transparent);
    QImage halfRed(3, 2, QImage::Format_ARGB32);
    halfRed.fill(qRgba(255, 0, 0, 128));
    QImage indexed = grab.convertToFormat(QImage::Format_Indexed8);

    const struct {
        const char* name;
        QImage image;
        QByteArray pixel;
    } cases[] = {
        {"screen grab", grab, QByteArray("\x0a\x14\x1e\xff", 4)},
        {"transparent", transparent, QByteArray(4, '\0')},
        {"premultiplied on the way", halfRed, QByteArray("\x80\x00\x00\x80", 4)},
        {"any other format", indexed, QByteArray("\x0a\x14\x1e\xff", 4)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto raster = ScrollRaster::fromImage(c.image);
        ASSERT_TRUE(raster);
        EXPECT_EQ(raster->width(), 3);
        EXPECT_EQ(raster->height(), 2);
        EXPECT_EQ(raster->rgba(), c.pixel.repeated(6));
    }
}

TEST(ScrollRaster, OtherColourSpacesAreMatchedIntoSRgb) {
    QImage wide(2, 2, QImage::Format_RGB32);
    wide.fill(qRgb(200, 100, 50));
    wide.setColorSpace(QColorSpace(QColorSpace::DisplayP3));
    const QRgb matched = wide.convertedToColorSpace(QColorSpace(QColorSpace::SRgb)).pixel(0, 0);
    ASSERT_NE(matched, qRgb(200, 100, 50)) << "the two spaces give these numbers other colours";
    const auto raster = ScrollRaster::fromImage(wide);
    ASSERT_TRUE(raster);
    const char pixel[] = {char(qRed(matched)), char(qGreen(matched)), char(qBlue(matched)),
                          char(255)};
    EXPECT_EQ(raster->rgba(), QByteArray(pixel, 4).repeated(4));
}

TEST(ScrollRowFingerprint, HashesQuantisedLumasInSampleOrder) {
    const auto blackWhite = fingerprintOf(greyRow({0, 255}));
    const auto whiteBlack = fingerprintOf(greyRow({255, 0}));
    ASSERT_TRUE(blackWhite);
    ASSERT_TRUE(whiteBlack);
    EXPECT_EQ(*blackWhite, fnv1a({0, 63}));
    EXPECT_EQ(*whiteBlack, fnv1a({63, 0}));
    EXPECT_NE(*blackWhite, *whiteBlack);
}

TEST(ScrollRowFingerprint, FlatRowsHaveNone) {
    const struct {
        const char* name;
        QByteArray row;
        bool hasFingerprint;
    } cases[] = {
        {"one luma", greyRow({128, 128, 128, 128}), false},
        {"range 11", greyRow({100, 111}), false},
        {"range 12", greyRow({100, 112}), true},
        {"one column", greyRow({0}), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(fingerprintOf(c.row).has_value(), c.hasFingerprint);
    }
}

TEST(ScrollRowFingerprint, SamplesAtMostSixtyFourEvenlySpacedColumns) {
    const std::vector<std::int64_t> columns = ScrollAlignment::sampleColumns(200);
    ASSERT_EQ(columns.size(), 64u);
    EXPECT_EQ(std::vector<std::int64_t>(columns.begin(), columns.begin() + 8),
              (std::vector<std::int64_t>{0, 3, 6, 9, 12, 15, 18, 22}));
    EXPECT_EQ(std::vector<std::int64_t>(columns.end() - 4, columns.end()),
              (std::vector<std::int64_t>{189, 192, 195, 199}));
    EXPECT_EQ(ScrollAlignment::sampleColumns(5), (std::vector<std::int64_t>{0, 1, 2, 3, 4}));

    // A pixel between two sample columns leaves the fingerprint as it was.
    QByteArray row;
    for (int x = 0; x < 200; ++x)
        row.append(greyRow({(x * 37) % 256}));
    const auto before = fingerprintOf(row);
    row[4 * 4] = char(row[4 * 4] + 90);
    EXPECT_EQ(fingerprintOf(row), before);
}
