// The recogniser over the real engines, on a small rendered page: an English and a Korean line
// of 20 px and a QR code made by ZXing's writer.

#include "RecognitionFixtures.h"

#include "VistrelKit/Recognition/TextRecognizer.h"
#include "VistrelKit/Runtime/EventLoop.h"
#include "VistrelKit/Runtime/MainExecutor.h"
#include "VistrelKit/Runtime/TaskScope.h"

#include <QFont>
#include <QPainter>

#include <ZXing/BitMatrix.h>
#include <ZXing/MultiFormatWriter.h>

#include <gtest/gtest.h>

namespace vistrel {
namespace {

const QString englishLine = QStringLiteral("Invoice total 1280 due Friday");
const QString koreanLine = QStringLiteral("오늘 회의는 세시에 시작합니다");
const QString payload = QStringLiteral("https://example.com/vistrel?shot=42");
const QRect englishArea(20, 24, 420, 36);
const QRect qrArea(520, 30, 150, 150);

QImage qrCode(const std::wstring& content, ZXing::CharacterSet encoding) {
    const ZXing::BitMatrix matrix = ZXing::MultiFormatWriter(ZXing::BarcodeFormat::QRCode)
                                        .setEncoding(encoding)
                                        .setMargin(2)
                                        .encode(content, qrArea.width(), qrArea.height());
    QImage image(matrix.width(), matrix.height(), QImage::Format_RGB32);
    for (int y = 0; y < matrix.height(); ++y)
        for (int x = 0; x < matrix.width(); ++x)
            image.setPixel(x, y, matrix.get(x, y) ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
    return image;
}

RenderSnapshot pageWithCode(const QImage& code) {
    QImage image(700, 210, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    QFont font(QStringLiteral("Noto Sans CJK KR"));
    font.setPixelSize(20);
    painter.setFont(font);
    painter.setPen(QColor(20, 20, 24));
    painter.drawText(englishArea, Qt::AlignLeft | Qt::AlignVCenter, englishLine);
    painter.drawText(QRect(20, 120, 420, 36), Qt::AlignLeft | Qt::AlignVCenter, koreanLine);
    painter.drawImage(qrArea.topLeft(), code);
    painter.end();
    return testing::snapshotOfImage(image);
}

QString withoutBlanks(QString text) {
    return text.remove(QLatin1Char(' '));
}

RecognizedText recognizedByEngines(const RenderSnapshot& snapshot,
                                   const TextRecognitionConfiguration& configuration) {
    auto result = runUntilComplete(TextRecognizer::recognize(snapshot, configuration));
    if (!result)
        ADD_FAILURE() << errorDescription(result.error()).toStdString();
    return result ? *result : RecognizedText{.input = TextRecognitionIdentity(snapshot)};
}

TEST(TextRecognizerEngineTests, AutomaticModeReadsBothLanguagesAndTheCode) {
    const RenderSnapshot snapshot =
        pageWithCode(qrCode(payload.toStdWString(), ZXing::CharacterSet::UTF8));
    const RecognizedText result =
        recognizedByEngines(snapshot, testing::automaticConfiguration(std::nullopt, true));
    ASSERT_EQ(result.blocks.size(), 2u) << result.text().toStdString();
    EXPECT_EQ(result.blocks[0].text, englishLine);
    EXPECT_EQ(withoutBlanks(result.blocks[1].text), withoutBlanks(koreanLine));
    EXPECT_GT(result.blocks[1].confidence, 0.5f);
    ASSERT_EQ(result.qrCodes.size(), 1u);
    EXPECT_EQ(result.qrCodes[0].value, payload);
    const PixelRect& box = result.qrCodes[0].outputBounds;
    EXPECT_TRUE(qrArea.adjusted(-2, -2, 2, 2)
                    .contains(QRect(int(box.x), int(box.y), int(box.width), int(box.height))));
    EXPECT_EQ(result.recognitionLanguages, (QStringList{"ko-KR", "en-US"}));
}

TEST(TextRecognizerEngineTests, ARegionReadsOnlyItsLineInWholeImagePixels) {
    const RenderSnapshot snapshot =
        pageWithCode(qrCode(payload.toStdWString(), ZXing::CharacterSet::UTF8));
    const PixelRect region{double(englishArea.x() - 10), double(englishArea.y() - 10),
                           double(englishArea.width()), double(englishArea.height() + 20)};
    const RecognizedText result =
        recognizedByEngines(snapshot, testing::automaticConfiguration(region, true));
    ASSERT_EQ(result.blocks.size(), 1u) << result.text().toStdString();
    EXPECT_EQ(result.blocks[0].text, englishLine);
    const PixelRect& box = result.blocks[0].outputBounds;
    EXPECT_GE(box.x, region.x);
    EXPECT_GE(box.y, englishArea.y());
    EXPECT_LE(box.y + box.height, englishArea.bottom() + 1);
    EXPECT_EQ(result.blocks[0].sourceBounds, box);
    EXPECT_TRUE(result.qrCodes.empty());
}

TEST(TextRecognizerEngineTests, CodesAreSkippedWhenOffOrWithoutText) {
    const RenderSnapshot snapshot =
        pageWithCode(qrCode(payload.toStdWString(), ZXing::CharacterSet::UTF8));
    EXPECT_TRUE(recognizedByEngines(snapshot, testing::automaticConfiguration(std::nullopt, false))
                    .qrCodes.empty());

    std::wstring bytes;
    for (wchar_t byte = 0; byte < 40; ++byte)
        bytes.push_back(wchar_t((byte * 37) % 256));
    const RenderSnapshot binary = pageWithCode(qrCode(bytes, ZXing::CharacterSet::BINARY));
    const RecognizedText result =
        recognizedByEngines(binary, testing::automaticConfiguration(std::nullopt, true));
    EXPECT_TRUE(result.qrCodes.empty());
    EXPECT_EQ(result.blocks.size(), 2u);
}

TEST(TextRecognizerEngineTests, TwoRecognitionsAtOnceShareTheEngines) {
    const RenderSnapshot snapshot =
        pageWithCode(qrCode(payload.toStdWString(), ZXing::CharacterSet::UTF8));
    TaskScope scope(MainExecutor::shared());
    auto first =
        scope.spawn(TextRecognizer::recognize(snapshot, testing::automaticConfiguration()));
    auto second =
        scope.spawn(TextRecognizer::recognize(snapshot, testing::automaticConfiguration()));
    for (auto* handle : {&first, &second}) {
        const auto result = runUntilComplete(*handle);
        ASSERT_TRUE(result);
        EXPECT_EQ(result->text(), runUntilComplete(first)->text());
        EXPECT_EQ(result->blocks.size(), 2u);
    }
}

} // namespace
} // namespace vistrel
