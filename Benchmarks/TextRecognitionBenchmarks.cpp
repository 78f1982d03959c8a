// Text recognition beside its yardsticks, on the same 1920 by 1080 screenshot in the same run:
// a full recognition in automatic mode (Korean and English, QR codes on) beside
// `tesseract shot.png - -l kor+eng` (as it starts, and held to one thread), each with its
// character error rate on the known text, and
// QR detection beside `zbarimg`. Ours runs with its engines loaded, as after the first
// recognition of a session; the tools load theirs on every run, as they always do.

#include "VistrelKit/Recognition/TextRecognizer.h"
#include "VistrelKit/Recognition/ZXingQRCodeRequest.h"
#include "VistrelKit/Runtime/EventLoop.h"

#include <QDir>
#include <QFont>
#include <QPainter>
#include <QProcess>

#include <ZXing/BitMatrix.h>
#include <ZXing/MultiFormatWriter.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <numeric>

using namespace vistrel;

namespace {

const QString qrPayload = QStringLiteral("https://example.com/vistrel/shots/2f6c?lang=ko");

const QStringList englishLines = {
    QStringLiteral("Quarterly report for the design team"),
    QStringLiteral("Revenue grew 12 percent over the last quarter"),
    QStringLiteral("Open issues: 42, closed this week: 17"),
    QStringLiteral("The release candidate ships on Friday"),
    QStringLiteral("Please review the checklist before merging"),
    QStringLiteral("Meeting notes are stored in the shared folder"),
    QStringLiteral("Contact support at help@example.com"),
    QStringLiteral("Settings, Appearance, Shortcuts, Storage"),
    QStringLiteral("Export the image as PNG or JPEG"),
    QStringLiteral("Screenshots are kept for thirty days"),
};

const QStringList koreanLines = {
    QStringLiteral("분기별 디자인 팀 보고서"),
    QStringLiteral("지난 분기보다 매출이 증가했습니다"),
    QStringLiteral("이번 주에 해결된 문제는 열일곱 개입니다"),
    QStringLiteral("출시 후보는 금요일에 배포됩니다"),
    QStringLiteral("병합하기 전에 점검표를 확인하세요"),
    QStringLiteral("회의록은 공유 폴더에 저장되어 있습니다"),
    QStringLiteral("도움이 필요하면 지원팀에 문의하세요"),
    QStringLiteral("설정, 모양, 단축키, 저장 공간"),
    QStringLiteral("이미지를 파일로 내보낼 수 있습니다"),
    QStringLiteral("스크린샷은 삼십 일 동안 보관됩니다"),
};

QImage qrCodeImage() {
    const ZXing::BitMatrix matrix = ZXing::MultiFormatWriter(ZXing::BarcodeFormat::QRCode)
                                        .setMargin(2)
                                        .encode(qrPayload.toStdWString(), 180, 180);
    QImage image(matrix.width(), matrix.height(), QImage::Format_RGB32);
    for (int y = 0; y < matrix.height(); ++y)
        for (int x = 0; x < matrix.width(); ++x)
            image.setPixel(x, y, matrix.get(x, y) ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
    return image;
}

void drawWindow(QPainter& painter, const QRect& frame, const QString& title,
                const QStringList& lines) {
    painter.setPen(QColor(0, 0, 0, 50));
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(frame, 10, 10);
    painter.fillRect(frame.x(), frame.y(), frame.width(), 40, QColor(240, 240, 243));
    QFont font(QStringLiteral("Noto Sans CJK KR"));
    font.setPixelSize(16);
    painter.setFont(font);
    painter.setPen(QColor(60, 60, 66));
    painter.drawText(QRect(frame.x() + 90, frame.y(), frame.width() - 180, 40), Qt::AlignCenter,
                     title);
    for (int button = 0; button < 3; ++button) {
        painter.setBrush(QColor::fromHsv(button * 40, 180, 230));
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(QPointF(frame.x() + 22 + button * 22, frame.y() + 20), 6, 6);
    }
    painter.setPen(QColor(28, 30, 36));
    int y = frame.y() + 80;
    for (const QString& line : lines) {
        painter.drawText(QPoint(frame.x() + 36, y), line);
        y += 40;
    }
}

// A desktop with a panel, two windows of known text and a QR code; the same pixels each time.
const QImage& recognitionScreenshot() {
    static const QImage image = [] {
        QImage shot(1920, 1080, QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&shot);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        QLinearGradient wallpaper(0, 0, 1920, 1080);
        wallpaper.setColorAt(0, QColor(36, 72, 120));
        wallpaper.setColorAt(1, QColor(90, 60, 130));
        painter.fillRect(shot.rect(), wallpaper);
        painter.fillRect(0, 0, 1920, 32, QColor(28, 28, 30));
        drawWindow(painter, QRect(80, 90, 820, 520), QStringLiteral("Report"), englishLines);
        drawWindow(painter, QRect(980, 160, 820, 520), QStringLiteral("보고서"), koreanLines);
        painter.drawImage(QPoint(1540, 780), qrCodeImage());
        painter.end();
        return shot;
    }();
    return image;
}

const QString& recognitionScreenshotFile() {
    static const QString path = [] {
        const QString folder = QDir::tempPath() + QStringLiteral("/vistrel-text-benchmarks");
        QDir().mkpath(folder);
        const QString file = folder + QStringLiteral("/shot.png");
        recognitionScreenshot().save(file);
        return file;
    }();
    return path;
}

RenderSnapshot recognitionScreenshotSnapshot() {
    const ShotDocument document =
        ShotDocument::make(QUuid::createUuid(), QStringLiteral("Benchmark"), {1920, 1080});
    return RenderSnapshot::fromImage(recognitionScreenshot(), document, DocumentAssets::empty());
}

QString runTool(const QString& program, const QStringList& arguments,
                const QStringList& environment = {}) {
    QProcess process;
    QProcessEnvironment variables = QProcessEnvironment::systemEnvironment();
    for (const QString& variable : environment)
        variables.insert(variable.section(QLatin1Char('='), 0, 0),
                         variable.section(QLatin1Char('='), 1));
    process.setProcessEnvironment(variables);
    process.start(program, arguments);
    process.waitForFinished(-1);
    return QString::fromUtf8(process.readAllStandardOutput());
}

QString withoutSpaces(const QString& text) {
    QString compact;
    for (const QChar character : text)
        if (!character.isSpace())
            compact.append(character);
    return compact;
}

int editDistance(const QString& a, const QString& b) {
    std::vector<int> row(std::size_t(b.size()) + 1);
    std::iota(row.begin(), row.end(), 0);
    for (qsizetype i = 1; i <= a.size(); ++i) {
        int diagonal = row[0];
        row[0] = int(i);
        for (qsizetype j = 1; j <= b.size(); ++j) {
            const int above = row[std::size_t(j)];
            row[std::size_t(j)] = std::min({above + 1, row[std::size_t(j - 1)] + 1,
                                            diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row.back();
}

// Each known line against the closest line read (spaces ignored: the tool spaces Hangul
// differently), over the characters of all known lines.
double characterErrorRate(const QString& read) {
    QStringList readLines;
    for (const QString& line : read.split(QLatin1Char('\n')))
        if (const QString compact = withoutSpaces(line); !compact.isEmpty())
            readLines.append(compact);
    int errors = 0;
    int characters = 0;
    for (const QString& known : englishLines + koreanLines) {
        const QString compact = withoutSpaces(known);
        int best = int(compact.size());
        for (const QString& line : readLines)
            best = std::min(best, editDistance(compact, line));
        errors += best;
        characters += int(compact.size());
    }
    return double(errors) / characters;
}

const TextRecognitionConfiguration automaticMode{.languages = {"ko-KR", "en-US"},
                                                 .automaticallyDetectsLanguage = true,
                                                 .usesLanguageCorrection = true,
                                                 .region = std::nullopt,
                                                 .recognizesQRCodes = true};

void recognizeScreenshot(benchmark::State& state) {
    const RenderSnapshot snapshot = recognitionScreenshotSnapshot();
    const auto loading = runUntilComplete(TextRecognizer::recognize(snapshot, automaticMode));
    if (!loading) {
        state.SkipWithError(errorDescription(loading.error()).toStdString().c_str());
        return;
    }
    QString text;
    std::size_t codes = 0;
    for (auto _ : state) {
        const auto recognized =
            runUntilComplete(TextRecognizer::recognize(snapshot, automaticMode));
        text = recognized->text();
        codes = recognized->qrCodes.size();
    }
    state.counters["cer"] = characterErrorRate(text);
    state.counters["qr"] = double(codes);
}
BENCHMARK(recognizeScreenshot)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The yardstick: the command-line tool with its combined Korean and English model.
void recognizeScreenshotWithTesseract(benchmark::State& state) {
    const QString file = recognitionScreenshotFile();
    QString text;
    for (auto _ : state)
        text = runTool(QStringLiteral("tesseract"), {file, "-", "-l", "kor+eng"});
    state.counters["cer"] = characterErrorRate(text);
}
BENCHMARK(recognizeScreenshotWithTesseract)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

// The same tool held to one thread: its OpenMP threads spin while they wait, which costs it
// much on a busy machine; this is its best case there.
void recognizeScreenshotWithSingleThreadedTesseract(benchmark::State& state) {
    const QString file = recognitionScreenshotFile();
    QString text;
    for (auto _ : state)
        text = runTool(QStringLiteral("tesseract"), {file, "-", "-l", "kor+eng"},
                       {QStringLiteral("OMP_THREAD_LIMIT=1")});
    state.counters["cer"] = characterErrorRate(text);
}
BENCHMARK(recognizeScreenshotWithSingleThreadedTesseract)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

void detectQRCodes(benchmark::State& state) {
    std::size_t found = 0;
    for (auto _ : state) {
        ZXingQRCodeRequest request;
        const auto codes = request.perform(recognitionScreenshot());
        found = codes ? std::count_if(codes->begin(), codes->end(),
                                      [](const BarcodeObservation& code) {
                                          return code.payloadStringValue == qrPayload;
                                      })
                      : 0;
    }
    state.counters["found"] = double(found);
}
BENCHMARK(detectQRCodes)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

// The yardstick: zbar's command-line reader, QR codes only.
void detectQRCodesWithZbarimg(benchmark::State& state) {
    const QString file = recognitionScreenshotFile();
    QString output;
    for (auto _ : state)
        output = runTool(QStringLiteral("zbarimg"),
                         {"--quiet", "--raw", "-Sdisable", "-Sqrcode.enable", file});
    state.counters["found"] = output.trimmed() == qrPayload ? 1 : 0;
}
BENCHMARK(detectQRCodesWithZbarimg)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

} // namespace
