#include "VistrelKit/Document/ImageAsset.h"

#include "DocumentFixtures.h"

#include <QColorSpace>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vistrel {
namespace {

using namespace vistrel::testing;

QImage imageOf(int width, int height, QImage::Format format = QImage::Format_ARGB32) {
    QImage image(width, height, format);
    image.fill(Qt::blue);
    return image;
}

std::shared_ptr<DecodedImageCache> privateCache() {
    return std::make_shared<DecodedImageCache>(DecodedImageCache::sharedByteLimit);
}

TEST(ImageAssetTests, DecodedImagesOutsideTheLimitsAreInvalidSize) {
    const struct {
        int width;
        int height;
    } refused[] = {{32'769, 1}, {1, 32'769}, {32'768, 1'954}};
    for (const auto& c : refused) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        const auto asset =
            ImageAsset::fromImage(imageOf(c.width, c.height, QImage::Format_Grayscale8),
                                  QUuid::createUuid(), privateCache());
        ASSERT_FALSE(asset);
        EXPECT_EQ(asset.error(), ImageFailure::invalidSize);
    }
    EXPECT_EQ(ImageAsset::fromImage(QImage(), QUuid::createUuid()).error(),
              ImageFailure::invalidSize);
}

TEST(ImageAssetTests, StoredBytesOutsideTheLimitsAreUnreadable) {
    for (const QByteArray& png :
         {declaredPng(32'768, 1'954), declaredPng(32'769, 1), QByteArray("not an image")}) {
        const auto asset = ImageAsset::fromArchivedPngData(png, 480, privateCache());
        ASSERT_FALSE(asset);
        EXPECT_EQ(asset.error(), ImageFailure::unreadable);
    }
}

TEST(ImageAssetTests, LargestAcceptedImageKeepsItsSize) {
    const auto asset = ImageAsset::fromImage(imageOf(32'768, 1'953, QImage::Format_Grayscale8),
                                             QUuid::createUuid(), privateCache());
    ASSERT_TRUE(asset);
    EXPECT_EQ((*asset)->pixelSize(), PixelSize(32'768, 1'953));
    EXPECT_EQ((*asset)->preview().size(), QSize(1'600, 96));
}

TEST(ImageAssetTests, PreviewIsAtMost1600PixelsInSrgb) {
    QImage srgb = imageOf(1'200, 800);
    srgb.setColorSpace(QColorSpace::SRgb);
    QImage displayP3 = imageOf(1'200, 800);
    displayP3.setColorSpace(QColorSpace::DisplayP3);
    const struct {
        const char* name;
        QImage image;
        QSize preview;
        bool ownPreview;
    } cases[] = {
        {"wide", imageOf(3'200, 1'000), {1'600, 500}, false},
        {"thin", imageOf(5'000, 1), {1'600, 1}, false},
        {"small sRGB", srgb, {1'200, 800}, true},
        {"small in another space", displayP3, {1'200, 800}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto asset = ImageAsset::fromImage(c.image, QUuid::createUuid(), privateCache());
        ASSERT_TRUE(asset);
        const QImage& preview = (*asset)->preview();
        EXPECT_EQ(preview.size(), c.preview);
        EXPECT_EQ(preview.colorSpace(), QColorSpace(QColorSpace::SRgb));
        EXPECT_EQ(preview.cacheKey() == c.image.cacheKey(), c.ownPreview);
    }
}

TEST(ImageAssetTests, DetachingCopiesThePixels) {
    const QImage captured = imageOf(30, 20);
    const auto asset = ImageAsset::detaching(captured, privateCache());
    ASSERT_TRUE(asset);
    const QImage copy = (*asset)->image().value();
    EXPECT_NE(copy.constBits(), captured.constBits());
    EXPECT_EQ(copy.pixelColor(5, 5), captured.pixelColor(5, 5));
    EXPECT_EQ(ImageAsset::detaching(imageOf(4, 4, QImage::Format_RGBA64)).error(),
              ImageFailure::invalidSize);
}

TEST(ImageAssetTests, ArchivedAssetDecodesThroughItsCache) {
    const auto cache = privateCache();
    const QByteArray png = encodedPng(40, 30);
    const auto asset = ImageAsset::fromArchivedPngData(png, 16, cache).value();
    EXPECT_EQ(asset->pixelSize(), PixelSize(40, 30));
    EXPECT_EQ(asset->preview().size(), QSize(16, 12));
    EXPECT_EQ(cache->statistics().count, 0);
    const auto image = asset->image();
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size(), QSize(40, 30));
    EXPECT_EQ(cache->statistics().count, 1);
    EXPECT_EQ(asset->retainedSourceCharge(), png.size());
    EXPECT_EQ(asset->stableSourceDigest().value(), DocumentAssetReference::digestOf(png));
}

TEST(ImageAssetTests, AssetsKeepSeparateCacheEntriesAndRemoveTheirOwn) {
    const auto cache = privateCache();
    const QByteArray png = encodedPng(8, 8);
    auto first = ImageAsset::fromArchivedPngData(png, 480, cache).value();
    const auto second = ImageAsset::fromArchivedPngData(png, 480, cache).value();
    ASSERT_TRUE(first->image());
    ASSERT_TRUE(second->image());
    EXPECT_EQ(cache->statistics().count, 2);
    first.reset();
    EXPECT_EQ(cache->statistics(), (DecodedImageCacheStats{8 * 8 * 4, 1, 0}));
}

TEST(ImageAssetTests, ArchivingSwapsTheImageForTheFileBytes) {
    const QTemporaryDir folder;
    const QString path = folder.path() + QStringLiteral("/source.png");
    const auto asset =
        ImageAsset::fromImage(imageOf(100, 50), QUuid::createUuid(), privateCache()).value();
    EXPECT_EQ(asset->retainedSourceCharge(), 20'000);
    const QString digestBefore = asset->stableSourceDigest().value();

    ASSERT_TRUE(asset->archiveOriginal(FolderHandle::open(folder.path()).value(),
                                       QStringLiteral("source.png")));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray written = file.readAll();
    EXPECT_EQ(asset->retainedSourceCharge(), written.size());
    EXPECT_EQ(asset->stableSourceDigest().value(), digestBefore);
    const auto image = asset->image();
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size(), QSize(100, 50));
}

TEST(ImageAssetTests, FailedArchiveLeavesTheAssetDecoded) {
    const auto asset =
        ImageAsset::fromImage(imageOf(10, 10), QUuid::createUuid(), privateCache()).value();
    const QTemporaryDir folder;
    const auto archived = asset->archiveOriginal(FolderHandle::open(folder.path()).value(),
                                                 QStringLiteral("missing/source.png"));
    ASSERT_FALSE(archived);
    EXPECT_TRUE(std::holds_alternative<FileError>(archived.error()));
    EXPECT_EQ(asset->retainedSourceCharge(), 400);
}

TEST(ImageAssetTests, SnapshotImageIsTakenWhateverItsSize) {
    const QImage huge = imageOf(40'000, 1, QImage::Format_Grayscale8);
    const auto asset = ImageAsset::fromSnapshotImage(huge);
    EXPECT_EQ(asset->pixelSize(), PixelSize(40'000, 1));
    const TaskScope cancelled;
    EXPECT_FALSE(ImageAsset::fromSnapshotImage(imageOf(4, 4))->preview().isNull());
}

TEST(ImageAssetTests, CancelledCallerLosesASuccessfulPreparation) {
    TaskScope task(TaskScope::Start::running);
    bool prepared = false;
    EXPECT_THROW((void)ImageAsset::prepareCapture(imageOf(4, 4),
                                                  [&](const QImage& image) {
                                                      auto asset = ImageAsset::detaching(image);
                                                      prepared = asset.hasValue();
                                                      task.cancel();
                                                      return asset;
                                                  }),
                 CancellationError);
    EXPECT_TRUE(prepared);
}

TEST(ImageAssetTests, PngDataRoundTrips) {
    const QImage image = imageOf(9, 7);
    const auto png = ImageAsset::pngData(image);
    ASSERT_TRUE(png);
    // The file is tagged sRGB, which the decoded image carries.
    QImage expected = image;
    expected.setColorSpace(QColorSpace::SRgb);
    EXPECT_EQ(QImage::fromData(*png).convertToFormat(image.format()), expected);
    EXPECT_EQ(ImageAsset::pngData(QImage()).error(), ImageFailure::encoding);
}

} // namespace
} // namespace vistrel
