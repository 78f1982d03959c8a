#include "VistrelKit/Clips/ClipMedia.h"

#include "TestMovies.h"
#include "VistrelKit/Runtime/EventLoop.h"

#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <gif_lib.h>
#include <gtest/gtest.h>

#include <cmath>

namespace vistrel {
namespace {

using testing::clipOf;
using testing::makeMovie;
using testing::MovieSpec;

// What a GIF file holds, read back with giflib.
struct GifContents {
    PixelSize size;
    std::vector<int> delays;
    std::optional<int> loopCount;
    std::vector<QImage> frames;
};

GifContents readGif(const QString& path) {
    int error = 0;
    GifFileType* gif = DGifOpenFileName(QFile::encodeName(path).constData(), &error);
    GifContents contents;
    if (gif == nullptr || DGifSlurp(gif) != GIF_OK) {
        ADD_FAILURE() << "unreadable GIF " << path.toStdString();
        if (gif != nullptr)
            DGifCloseFile(gif, &error);
        return contents;
    }
    contents.size = {gif->SWidth, gif->SHeight};
    for (int index = 0; index < gif->ImageCount; ++index) {
        const SavedImage& image = gif->SavedImages[index];
        for (int block = 0; block + 1 < image.ExtensionBlockCount; ++block) {
            const ExtensionBlock& application = image.ExtensionBlocks[block];
            if (application.Function == APPLICATION_EXT_FUNC_CODE &&
                QByteArray(reinterpret_cast<const char*>(application.Bytes),
                           application.ByteCount) == "NETSCAPE2.0") {
                const ExtensionBlock& data = image.ExtensionBlocks[block + 1];
                contents.loopCount = data.Bytes[1] | (data.Bytes[2] << 8);
            }
        }
        GraphicsControlBlock control{};
        DGifSavedExtensionToGCB(gif, index, &control);
        contents.delays.push_back(control.DelayTime);
        const ColorMapObject* map =
            image.ImageDesc.ColorMap ? image.ImageDesc.ColorMap : gif->SColorMap;
        QImage frame(image.ImageDesc.Width, image.ImageDesc.Height, QImage::Format_RGB32);
        for (int y = 0; y < frame.height(); ++y)
            for (int x = 0; x < frame.width(); ++x) {
                const GifColorType colour = map->Colors[image.RasterBits[y * frame.width() + x]];
                frame.setPixel(x, y, qRgb(colour.Red, colour.Green, colour.Blue));
            }
        contents.frames.push_back(frame);
    }
    DGifCloseFile(gif, &error);
    return contents;
}

// The source frame shown at a time, scaled as ffmpeg would, for comparison.
QImage sourceFrame(const QString& movie, double seconds, QSize size, const QString& png) {
    QProcess::execute(QStringLiteral("ffmpeg"),
                      {"-loglevel", "error", "-y", "-ss", QString::number(seconds, 'f', 3), "-i",
                       movie, "-frames:v", "1", "-s",
                       QStringLiteral("%1x%2").arg(size.width()).arg(size.height()), png});
    return QImage(png).convertToFormat(QImage::Format_RGB32);
}

double psnr(const QImage& a, const QImage& b) {
    double squares = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            for (const int d : {qRed(p) - qRed(q), qGreen(p) - qGreen(q), qBlue(p) - qBlue(q)})
                squares += double(d) * d;
        }
    const double mean = squares / (3.0 * a.width() * a.height());
    return 10 * std::log10(255.0 * 255.0 / std::max(mean, 1e-9));
}

class ClipGIFExportTests : public ::testing::Test {
protected:
    QString path(const QString& name) const { return m_folder.filePath(name); }

    GifContents exportedGif(const ClipSnapshot& clip, int longEdge, const QString& name) {
        ClipMedia media(ClipExportCache(path(QStringLiteral("cache"))));
        const auto exported = runUntilComplete(
            media.exportClip(clip, {ClipFormat::gif, longEdge}, QUrl::fromLocalFile(path(name))));
        EXPECT_TRUE(exported) << (exported ? "" : errorDescription(exported.error()).toStdString());
        return readGif(path(name));
    }

private:
    QTemporaryDir m_folder;
};

TEST_F(ClipGIFExportTests, FramesAreTenthsWithTheRestOfTheRangeLast) {
    const MovieSpec spec{.width = 64, .height = 48, .seconds = 2.0};
    const QString movie = makeMovie(path("source.mp4"), spec);
    ClipSnapshot clip = clipOf(movie, spec);
    clip.document.range = {ClipTime{0, 600}, ClipTime::fromSeconds(1.23)};
    const GifContents gif = exportedGif(clip, 960, "a.gif");
    ASSERT_EQ(gif.delays.size(), 13u);
    EXPECT_EQ(gif.delays, (std::vector<int>{10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 3}));
    EXPECT_EQ(gif.loopCount, 0);
    EXPECT_EQ(gif.size, (PixelSize{64, 48}));

    clip.document.range = {ClipTime::fromSeconds(0.5), ClipTime::fromSeconds(0.52)};
    const GifContents tiny = exportedGif(clip, 960, "b.gif");
    EXPECT_EQ(tiny.delays, (std::vector<int>{2}));
}

TEST_F(ClipGIFExportTests, FrameSizesFollowTheLongEdge) {
    const struct {
        MovieSpec spec;
        int longEdge;
        PixelSize size;
    } cases[] = {
        {{.width = 3840, .height = 2160, .seconds = 0.1}, 960, {960, 540}},
        {{.width = 600, .height = 400, .seconds = 0.1}, 960, {600, 400}},
        {{.width = 4, .height = 1000, .seconds = 0.1}, 640, {2, 640}},
    };
    int index = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.spec.width);
        const QString movie = makeMovie(path(QStringLiteral("%1.mp4").arg(index)), c.spec);
        const GifContents gif =
            exportedGif(clipOf(movie, c.spec), c.longEdge, QStringLiteral("%1.gif").arg(index++));
        EXPECT_EQ(gif.size, c.size);
        ASSERT_EQ(gif.frames.size(), 1u);
        EXPECT_EQ(gif.frames[0].size(), QSize(int(c.size.width), int(c.size.height)));
    }
}

TEST_F(ClipGIFExportTests, EachFrameIsTheSourceFrameShownAtItsTime) {
    const MovieSpec spec{.width = 320, .height = 240, .seconds = 3.0};
    const QString movie = makeMovie(path("source.mp4"), spec);
    ClipSnapshot clip = clipOf(movie, spec);
    clip.document.range = {ClipTime::fromSeconds(1.0), ClipTime::fromSeconds(2.0)};
    const GifContents gif = exportedGif(clip, 640, "moving.gif");
    ASSERT_EQ(gif.frames.size(), 10u);
    for (const int index : {0, 4, 9}) {
        SCOPED_TRACE(index);
        const double seconds = 1.0 + index / 10.0;
        const QImage source = sourceFrame(movie, seconds, QSize(320, 240),
                                          path(QStringLiteral("s%1.png").arg(index)));
        gif.frames[index].save(path(QStringLiteral("g%1.png").arg(index)));
        // 256 colours of a busy test picture: well above chance, below a lossless copy.
        EXPECT_GT(psnr(gif.frames[index], source), 22.0);
        // The picture moves: the frame a tenth away differs clearly.
        const QImage neighbour = index > 0 ? gif.frames[index - 1] : gif.frames[index + 1];
        EXPECT_LT(psnr(neighbour, source), psnr(gif.frames[index], source));
    }
}

TEST_F(ClipGIFExportTests, ThirtySecondsGiveThreeHundredFrames) {
    const MovieSpec spec{.width = 16, .height = 16, .seconds = 30.0, .framesPerSecond = 10};
    ClipSnapshot clip = clipOf(makeMovie(path("long.mp4"), spec), spec);
    const GifContents gif = exportedGif(clip, 640, "long.gif");
    EXPECT_EQ(gif.frames.size(), 300u);
    EXPECT_EQ(gif.delays.back(), 10);
}

} // namespace
} // namespace vistrel
