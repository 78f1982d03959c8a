#include "ClipStoreFixture.h"
#include "TestMovies.h"

#include "VistrelKit/Clips/ClipMedia.h"
#include "VistrelKit/Clips/ClipThumbnails.h"
#include "VistrelKit/Runtime/ParkedContinuation.h"

#include <QColor>
#include <QProcess>

#include <algorithm>
#include <cstdlib>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vistrel {
namespace {

using testing::ClipStoreFixture;
using testing::makeMovie;

QColor meanColour(const QImage& image, QRect area) {
    double red = 0, green = 0, blue = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor colour = image.pixelColor(x, y);
            red += colour.red();
            green += colour.green();
            blue += colour.blue();
        }
    const double count = double(area.width()) * area.height();
    return QColor(int(red / count), int(green / count), int(blue / count));
}

int colourDistance(const QColor& a, const QColor& b) {
    return std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()),
                     std::abs(a.blue() - b.blue())});
}

class ClipThumbnailsTests : public ClipStoreFixture {
protected:
    void SetUp() override {
        ClipStoreFixture::SetUp();
        m_store = makeStore({.adoptionInspector = &ClipMedia::inspect});
    }

    ClipDocument adopted(const QString& movie) {
        return runUntilComplete(m_store->adopt(QUrl::fromLocalFile(movie), "Movie", false))
            .value()
            .document;
    }

    QString movie(const QString& name, int quarterTurns = 0) {
        const QString plain = makeMovie(m_folder.path() + "/plain-" + name,
                                        {.width = 320, .height = 180, .seconds = 2.0});
        if (quarterTurns == 0)
            return plain;
        const QString turned = m_folder.path() + "/" + name;
        QProcess ffmpeg;
        ffmpeg.start("ffmpeg",
                     {"-y", "-loglevel", "error", "-i", plain, "-c", "copy", "-metadata:s:v:0",
                      QString("rotate=%1").arg(90 * quarterTurns), turned});
        EXPECT_TRUE(ffmpeg.waitForFinished(60'000) && ffmpeg.exitCode() == 0);
        return turned;
    }

    // A generator over the store that counts its calls; the first waits for the gate to open.
    ClipThumbnails::Generate countedGenerator() {
        return [this](ClipDocument document) -> Task<ClipThumbnails::Thumbnail> {
            if (m_generated++ == 0)
                co_await m_gate;
            co_return co_await m_store->thumbnail(std::move(document));
        };
    }

    std::atomic<int> m_generated = 0;
    ParkedContinuation<> m_gate;
};

TEST_F(ClipThumbnailsTests, ThumbnailsFitTheBoxAndStandUpright) {
    const ClipDocument plain = adopted(movie("plain.mp4"));
    const ClipDocument turned = adopted(movie("turned.mp4", 1));
    const QImage plainImage = runUntilComplete(m_store->thumbnail(plain)).value();
    const QImage turnedImage = runUntilComplete(m_store->thumbnail(turned)).value();
    EXPECT_EQ(plainImage.size(), QSize(152, 86));
    EXPECT_EQ(turnedImage.size(), QSize(61, 108));
    // Upright as ffmpeg itself turns the movie for display.
    const QString reference = m_folder.path() + "/upright.png";
    QProcess ffmpeg;
    ffmpeg.start("ffmpeg", {"-y", "-loglevel", "error", "-i", m_folder.path() + "/turned.mp4",
                            "-frames:v", "1", "-vf", "scale=61:108", reference});
    ASSERT_TRUE(ffmpeg.waitForFinished(60'000) && ffmpeg.exitCode() == 0);
    const QImage upright(reference);
    for (const QRect quarter :
         {QRect(0, 0, 30, 54), QRect(31, 0, 30, 54), QRect(0, 54, 30, 54), QRect(31, 54, 30, 54)})
        EXPECT_LT(colourDistance(meanColour(turnedImage, quarter), meanColour(upright, quarter)),
                  24)
            << quarter.x() << "," << quarter.y();
    if (const QByteArray folder = qgetenv("VISTREL_THUMBNAIL_OUTPUT"); !folder.isEmpty()) {
        plainImage.save(QString::fromLocal8Bit(folder) + "/plain.png");
        turnedImage.save(QString::fromLocal8Bit(folder) + "/turned.png");
    }
}

TEST_F(ClipThumbnailsTests, EqualRequestsShareOneDecodeAndTheCacheAnswersLaterOnes) {
    const ClipDocument document = adopted(movie("clip.mp4"));
    ClipThumbnails thumbnails(countedGenerator());
    const auto first = spawnDetached(MainExecutor::shared(), thumbnails.image(document));
    runUntil([&] { return m_generated == 1; });
    const auto second = spawnDetached(MainExecutor::shared(), thumbnails.image(document));
    // Queued behind the second request on the queue's actor: the second has joined by then.
    runUntilComplete(thumbnails.statistics());
    m_gate.resume();
    const QImage image = runUntilComplete(first).value();
    EXPECT_EQ(runUntilComplete(second).value(), image);
    EXPECT_EQ(runUntilComplete(thumbnails.image(document)).value(), image);
    EXPECT_EQ(m_generated, 1);

    ClipDocument later = document;
    later.range.end = ClipTime{60000, 60000};
    EXPECT_EQ(runUntilComplete(thumbnails.image(later)).value(), image);
    EXPECT_EQ(m_generated, 1);
    ClipDocument moved = document;
    moved.range.start = ClipTime{60000, 60000};
    EXPECT_NE(runUntilComplete(thumbnails.image(moved)).value(), image);
    EXPECT_EQ(m_generated, 2);
}

TEST_F(ClipThumbnailsTests, TrashingAClipWhileItsThumbnailIsMadeIsBusy) {
    const ClipDocument document = adopted(movie("clip.mp4"));
    // A pipe in the movie's place holds the decoder in its open until the test lets it go.
    const QString source = m_store->sourceURL(document.id).toLocalFile();
    ASSERT_TRUE(QFile::remove(source));
    ASSERT_EQ(::mkfifo(QFile::encodeName(source).constData(), 0600), 0);
    ClipThumbnails thumbnails(m_store);
    const auto made = spawnDetached(MainExecutor::shared(), thumbnails.image(document));
    runUntil([&] { return runUntilComplete(m_store->isProtected(document.id)); });
    EXPECT_EQ(runUntilComplete(m_store->setTrashed(document.id, true)).error(),
              DocumentStoreError(ClipFailure::busy));

    const int writer = ::open(QFile::encodeName(source).constData(), O_WRONLY);
    ASSERT_GE(writer, 0);
    ::close(writer); // an empty movie: the attempt fails
    EXPECT_FALSE(runUntilComplete(made).hasValue());
    EXPECT_TRUE(runUntilComplete(m_store->setTrashed(document.id, true)).hasValue());
}

TEST_F(ClipThumbnailsTests, InvalidOrUnknownClipsFailBeforeAnyMovieIsOpened) {
    ClipDocument invalid = testing::clipDocumentOf();
    invalid.pixelSize = {1, 1};
    ClipThumbnails thumbnails(m_store);
    EXPECT_EQ(runUntilComplete(thumbnails.image(invalid)).error(),
              ClipWorkError(ClipFailure::invalid));
    EXPECT_EQ(runUntilComplete(thumbnails.image(testing::clipDocumentOf())).error(),
              ClipWorkError(ClipFailure::unreadable));
}

} // namespace
} // namespace vistrel
