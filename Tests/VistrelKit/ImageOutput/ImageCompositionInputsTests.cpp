#include "VistrelKit/ImageOutput/ImageCompositionInputs.h"

#include "VistrelKit/ImageOutput/ExportBackgroundImage.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace vistrel {
namespace {

using ImageCompositionInputs::Input;

QImage filled(int width, int height, QRgb colour) {
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

QByteArray pngOf(const QImage& image) {
    return ImageAsset::pngData(image).value();
}

// A still PNG of one pixel padded by a private chunk to exactly `size` bytes.
QByteArray paddedPng(QRgb colour, qsizetype size) {
    QByteArray png = pngOf(filled(1, 1, colour));
    const qsizetype end = png.size() - 12; // the IEND chunk
    const qsizetype padding = size - png.size() - 12;
    QByteArray chunk(12 + padding, '\0');
    for (int i = 0; i < 4; ++i)
        chunk[i] = char((quint32(padding) >> (24 - 8 * i)) & 0xFF);
    chunk.replace(4, 4, "prVt");
    png.insert(end, chunk);
    return png;
}

quint32 crc32(const QByteArray& bytes) {
    quint32 crc = 0xFFFFFFFFu;
    for (const char byte : bytes) {
        crc ^= quint8(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = crc & 1 ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
    }
    return ~crc;
}

QByteArray bigEndian(quint32 value) {
    QByteArray bytes(4, '\0');
    for (int i = 0; i < 4; ++i)
        bytes[i] = char((value >> (24 - 8 * i)) & 0xFF);
    return bytes;
}

// Just the header of a PNG that declares this size: enough to be sized, never decoded.
QByteArray declaredPng(quint32 width, quint32 height) {
    const QByteArray header = QByteArray("IHDR") + bigEndian(width) + bigEndian(height) +
                              QByteArray("\x08\x06\x00\x00\x00", 5);
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + bigEndian(13) + header + bigEndian(crc32(header)) +
           bigEndian(0) + "IEND" + bigEndian(crc32("IEND"));
}

Result<Input, RenderFailure> inputOfBytes(const QByteArray& png) {
    auto asset = DocumentAsset::make(png, QUuid::createUuid());
    if (!asset)
        return failure(asset.error());
    return Input{QStringLiteral("image"), std::move(asset).value()};
}

auto collectBytes(const std::vector<QByteArray>& pngs) {
    return ImageCompositionInputs::collect(pngs, inputOfBytes);
}

TEST(ImageCompositionInputs, DistinctBytesMayTotalExactly128000000) {
    const QByteArray small = pngOf(filled(1, 1, 0xff0000ff));
    const QByteArray first = paddedPng(0xffff0000, 64'000'000);
    const QByteArray second = paddedPng(0xff00ff00, 64'000'000 - small.size());
    ASSERT_EQ(first.size() + second.size() + small.size(), 128'000'000);

    const auto exact = collectBytes({first, second, small, first});
    ASSERT_TRUE(exact);
    EXPECT_EQ(exact->size(), 4u);

    const QByteArray oneMore = paddedPng(0xff00ff00, 64'000'000 - small.size() + 1);
    EXPECT_EQ(collectBytes({first, oneMore, small}).error(),
              RenderFailure(DocumentFailure::invalid));
}

class ImageFiles : public ::testing::Test {
protected:
    QString write(const QString& name, const QByteArray& bytes) {
        QFile file(folder.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    }

    QTemporaryDir folder;
};

TEST_F(ImageFiles, IdenticalFilesShareOneAssetUnderTheirOwnNames) {
    const QByteArray png = pngOf(filled(30, 20, 0xff336699));
    const std::vector paths{write("a.png", png), write("b.png", png),
                            write("c.png", pngOf(filled(5, 5, 0xff000000)))};
    const auto inputs = ImageCompositionInputs::collect(paths, ImageCompositionInputs::fromFile);
    ASSERT_TRUE(inputs);
    ASSERT_EQ(inputs->size(), 3u);
    EXPECT_EQ((*inputs)[0].name, "a.png");
    EXPECT_EQ((*inputs)[1].name, "b.png");
    EXPECT_EQ((*inputs)[0].asset.reference().id(), (*inputs)[1].asset.reference().id());
    EXPECT_NE((*inputs)[0].asset.reference().id(), (*inputs)[2].asset.reference().id());
    EXPECT_EQ(ImageCompositionInputs::assets(*inputs)->values().size(), 2u);
}

TEST_F(ImageFiles, FilesOutsideThePixelBoundsOrNotImagesAreRefused) {
    const struct {
        const char* name;
        QByteArray bytes;
        std::optional<RenderFailure> failure;
    } cases[] = {
        {"fits.png", pngOf(filled(40, 1, 0xffffffff)), std::nullopt},
        {"wide.png", declaredPng(32'769, 1), ImageFailure::invalidSize},
        {"large.png", declaredPng(6'000, 6'000), ImageFailure::invalidSize},
        {"empty.png", declaredPng(0, 10), ImageFailure::invalidSize},
        {"text.png", "not an image", ImageFailure::invalidSize},
    };
    for (const auto& c : cases) {
        const auto input = ImageCompositionInputs::fromFile(write(c.name, c.bytes));
        EXPECT_EQ(input ? std::nullopt : std::optional(input.error()), c.failure) << c.name;
    }
    EXPECT_FALSE(ImageCompositionInputs::fromFile(folder.filePath("missing.png")));
}

TEST(ImageCompositionInputsList, HoldsOneToSixtyFourInputs) {
    const Input input = inputOfBytes(pngOf(filled(2, 2, 0xff000000))).value();
    EXPECT_FALSE(ImageCompositionInputs::checkList({}));
    EXPECT_TRUE(ImageCompositionInputs::checkList(std::vector(64, input)));
    EXPECT_FALSE(ImageCompositionInputs::checkList(std::vector(65, input)));
}

TEST_F(ImageFiles, APipeNamedLikeAnImageIsRefusedWithoutWaiting) {
    const QString pipe = folder.filePath("pipe.png");
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(pipe, folder.filePath("link.png")));
    for (const QString& path : {pipe, folder.filePath("link.png")}) {
        EXPECT_FALSE(ImageCompositionInputs::fromFile(path));
        EXPECT_EQ(ExportBackgroundImage::pngData(path).error(),
                  RenderFailure(DocumentFailure::invalid));
    }
}

TEST_F(ImageFiles, ABackgroundImageIsReducedAndBoundedInBytes) {
    const QString wide = write("wide.png", pngOf(filled(9'000, 10, 0xff00ff00)));
    ASSERT_TRUE(QFile::link(wide, folder.filePath("link.png")));
    const auto png = ExportBackgroundImage::pngData(folder.filePath("link.png"));
    ASSERT_TRUE(png);
    EXPECT_EQ(QImage::fromData(*png).width(), 8'192);

    const QByteArray atLimit = paddedPng(0xff0000ff, ExportBackgroundImage::maximumFileBytes);
    EXPECT_TRUE(ExportBackgroundImage::pngData(write("limit.png", atLimit)));
    EXPECT_EQ(ExportBackgroundImage::pngData(write("over.png", atLimit + "x")).error(),
              RenderFailure(DocumentFailure::invalid));
}

} // namespace
} // namespace vistrel
