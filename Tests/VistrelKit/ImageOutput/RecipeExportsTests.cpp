#include "VistrelKit/ImageOutput/PNGFileExports.h"

#include "VistrelKit/Rendering/RenderingFixtures.h"

#include "VistrelKit/Localisation/L10n.h"
#include "VistrelKit/Runtime/EventLoop.h"

#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace vistrel {
namespace {

using namespace vistrel::testing;
using Format = ImageExportRecipe::Format;

// The bytes a shot's render cache would give, counted.
class CountingPNG final : public RenderedPNGSource {
public:
    int calls = 0;
    Task<QByteArray> png(RenderSnapshot) override {
        ++calls;
        co_return QByteArray("cached png");
    }
    Task<void> clear() override { co_return; }
};

class RecipeExports : public ::testing::Test {
protected:
    ImageExportRecipe recipe(Format format, std::optional<PixelSize> size = std::nullopt,
                             double quality = 0.9) const {
        return ImageExportRecipe::make(shot, format, size, quality, InkColor{1, 1, 1}).value();
    }
    PNGFileExportResult save(const ImageExportRecipe& recipe, const QString& name) {
        return runUntilComplete(
            exports.save(recipe, cache, QUrl::fromLocalFile(folder.filePath(name)), nullptr, {}));
    }

    QTemporaryDir folder;
    PNGFileExports exports;
    std::shared_ptr<CountingPNG> cache = std::make_shared<CountingPNG>();
    RenderSnapshot shot = snapshotOf(noiseSource(32, 24));
};

TEST_F(RecipeExports, ANaturalSizePNGComesFromTheRenderCache) {
    EXPECT_EQ(save(recipe(Format::png), "shot.png"), PNGFileExportResult::saved());
    EXPECT_EQ(cache->calls, 1);
    QFile file(folder.filePath("shot.png"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "cached png");
}

TEST_F(RecipeExports, OtherRecipesAreEncodedAtTheirSize) {
    EXPECT_EQ(save(recipe(Format::png, PixelSize{16, 12}), "half.png"),
              PNGFileExportResult::saved());
    EXPECT_EQ(save(recipe(Format::jpeg, std::nullopt, 0.7), "shot.JPG"),
              PNGFileExportResult::saved());
    EXPECT_EQ(cache->calls, 0);
    EXPECT_EQ(QImageReader(folder.filePath("half.png")).size(), QSize(16, 12));
    QImageReader jpeg(folder.filePath("shot.JPG"));
    EXPECT_EQ(jpeg.format(), "jpeg");
    EXPECT_EQ(jpeg.size(), QSize(32, 24));
}

TEST_F(RecipeExports, ADestinationOfAnotherFormatFailsWithATrueMessage) {
    const PNGFileExportResult result = save(recipe(Format::jpeg), "shot.png");
    EXPECT_EQ(result, PNGFileExportResult::failed(L10n::uiInvalidExport()));
    EXPECT_FALSE(QFile::exists(folder.filePath("shot.png")));
    EXPECT_EQ(cache->calls, 0);
}

} // namespace
} // namespace vistrel
