#include "VistrelKit/Editing/EditorImageImport.h"
#include "VistrelKit/Localisation/L10n.h"

#include <QBuffer>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace vistrel {
namespace {

using Purpose = EditorImageImport::Purpose;

QByteArray pngOf(QSize size) {
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// What the process has read so far through the kernel, files of any kind included.
qint64 bytesReadByThisProcess() {
    QFile io(QStringLiteral("/proc/self/io"));
    if (!io.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : io.readAll().split('\n'))
        if (line.startsWith("rchar:"))
            return line.mid(6).trimmed().toLongLong();
    return -1;
}

class EditorImageImportTests : public testing::Test {
protected:
    QTemporaryDir folder;
    QString write(const QString& name, const QByteArray& bytes) {
        const QString path = folder.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
};

TEST_F(EditorImageImportTests, FileSizeIsCheckedBeforeReading) {
    // A PNG padded after its end: decoders stop at the end chunk, so only the size decides.
    const QByteArray png = pngOf({4, 4});
    const auto padded = [&png](qint64 total) {
        return png + QByteArray(static_cast<int>(total - png.size()), '\0');
    };
    const QString exactPath = write("exact.png", padded(EditorImageImport::maximumFileBytes));
    const qint64 start = bytesReadByThisProcess();
    const auto exact = EditorImageImport::preparedPNG(exactPath, Purpose::annotation);
    EXPECT_GE(bytesReadByThisProcess() - start, EditorImageImport::maximumFileBytes);
    EXPECT_TRUE(exact);
    const QString overPath = write("over.png", padded(EditorImageImport::maximumFileBytes + 1));
    const qint64 before = bytesReadByThisProcess();
    const auto over = EditorImageImport::preparedPNG(overPath, Purpose::annotation);
    // Refused by its size alone: hardly a byte of it is read.
    EXPECT_LT(bytesReadByThisProcess() - before, 1'000'000);
    ASSERT_FALSE(over);
    EXPECT_EQ(over.error(), L10n::invalidDocument());
}

TEST_F(EditorImageImportTests, APipeBehindAPictureNameIsRefusedAtOnce) {
    const QString path = folder.filePath("pipe.png");
    ASSERT_EQ(mkfifo(path.toLocal8Bit().constData(), 0600), 0);
    EXPECT_FALSE(EditorImageImport::preparedPNG(path, Purpose::annotation));
}

TEST_F(EditorImageImportTests, PixelLimitsDependOnThePurpose) {
    const struct {
        QSize size;
        Purpose purpose;
        bool accepted;
    } cases[] = {
        {{8192, 1}, Purpose::annotation, true},   {{8193, 1}, Purpose::annotation, false},
        {{8193, 1}, Purpose::background, true},   {{4001, 4000}, Purpose::annotation, false},
        {{32769, 1}, Purpose::background, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size.width());
        const auto result =
            EditorImageImport::preparedPNG(write("image.png", pngOf(c.size)), c.purpose);
        EXPECT_EQ(result.hasValue(), c.accepted);
    }
}

TEST_F(EditorImageImportTests, UnreadableFilesTellWhy) {
    EXPECT_FALSE(
        EditorImageImport::preparedPNG(folder.filePath("missing.png"), Purpose::annotation));
    const auto text =
        EditorImageImport::preparedPNG(write("text.png", "not a picture"), Purpose::annotation);
    ASSERT_FALSE(text);
    EXPECT_EQ(text.error(), L10n::invalidDocument());
}

} // namespace
} // namespace vistrel
