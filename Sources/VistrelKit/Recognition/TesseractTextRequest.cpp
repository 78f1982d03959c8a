#include "VistrelKit/Recognition/TesseractTextRequest.h"

#include "VistrelKit/Recognition/TesseractLanguages.h"
#include "VistrelKit/Recognition/TesseractRecognitionEngine.h"
#include "VistrelKit/Runtime/ParallelFor.h"

#include <QRect>

#include <tesseract/baseapi.h>
#include <tesseract/ocrclass.h>
#include <tesseract/resultiterator.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <optional>

namespace vistrel {

struct TesseractTextRequest::LineReading {
    QString text;
    int confidence = 0; // Tesseract's 0 to 100
};

namespace {

QString takeText(char* text) {
    const std::unique_ptr<char[]> owned(text);
    return owned ? QString::fromUtf8(owned.get()).trimmed() : QString();
}

// A box of the image, normalised with the origin at the bottom left.
Rect normalisedBox(const QRect& box, const QImage& image) {
    const double width = image.width();
    const double height = image.height();
    return Rect(box.left() / width, 1 - (box.top() + box.height()) / height, box.width() / width,
                box.height() / height);
}

enum class Thresholding { global, local };

// A screenshot's page is read with a local threshold: with one global threshold a coloured
// wallpaper turns the windows on it into one picture, and the lines inside it are lost. A
// line cut out of the page has one background, for which the global threshold is best.
void setImage(tesseract::TessBaseAPI& engine, const QImage& grey, Thresholding thresholding) {
    engine.SetVariable("thresholding_method", thresholding == Thresholding::local ? "2" : "0");
    engine.SetImage(grey.constBits(), grey.width(), grey.height(), 1, int(grey.bytesPerLine()));
}

QRect boxAt(const tesseract::PageIterator& iterator) {
    int left = 0, top = 0, right = 0, bottom = 0;
    if (!iterator.BoundingBox(tesseract::RIL_TEXTLINE, &left, &top, &right, &bottom))
        return {};
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

} // namespace

TesseractTextRequest::TesseractTextRequest(TesseractEnginePool& engines, TextRequestOptions options)
    : m_engines(engines)
    , m_options(std::move(options)) {
}

int TesseractTextRequest::revision() const {
    return TesseractRecognitionEngine::revision;
}

bool TesseractTextRequest::isCancelledMonitor(void* request, int) {
    return static_cast<TesseractTextRequest*>(request)->m_cancelled.load();
}

TesseractEnginePool::Key TesseractTextRequest::keyOf(const QString& languages) const {
    return {languages, m_options.usesLanguageCorrection};
}

Result<std::vector<TextObservation>, TextEngineFailure>
TesseractTextRequest::perform(const QImage& image) {
    const QImage grey = image.format() == QImage::Format_Grayscale8
                            ? image
                            : image.convertToFormat(QImage::Format_Grayscale8);
    QStringList languages;
    for (const QString& identifier : m_options.recognitionLanguages)
        languages.append(TesseractLanguages::code(identifier));
    if (languages.isEmpty() || grey.isNull())
        return failure(TextEngineFailure::failed);
    auto lines = m_options.automaticallyDetectsLanguage && languages.size() > 1
                     ? readLinesInEveryLanguage(grey, languages)
                     : readPage(grey, languages.join(QLatin1Char('+')));
    if (m_cancelled)
        return failure(TextEngineFailure::failed);
    return lines;
}

Result<std::vector<TextObservation>, TextEngineFailure>
TesseractTextRequest::readPage(const QImage& grey, const QString& languages) {
    VISTREL_TRY(const TesseractEnginePool::Lease lease, m_engines.lease(keyOf(languages)));
    tesseract::TessBaseAPI& engine = lease.engine();
    setImage(engine, grey, Thresholding::local);
    engine.SetPageSegMode(tesseract::PSM_AUTO);
    tesseract::ETEXT_DESC monitor;
    monitor.cancel = &TesseractTextRequest::isCancelledMonitor;
    monitor.cancel_this = this;
    if (engine.Recognize(&monitor) != 0 || m_cancelled)
        return failure(TextEngineFailure::failed);
    std::vector<TextObservation> observations;
    const std::unique_ptr<tesseract::ResultIterator> line(engine.GetIterator());
    if (!line)
        return observations;
    do {
        if (line->Empty(tesseract::RIL_TEXTLINE))
            continue;
        const QRect box = boxAt(*line);
        if (box.isEmpty())
            continue;
        TextObservation observation{normalisedBox(box, grey), std::nullopt};
        const QString text = takeText(line->GetUTF8Text(tesseract::RIL_TEXTLINE));
        if (!text.isEmpty())
            observation.topCandidate = TextObservation::Candidate{
                text, std::clamp(line->Confidence(tesseract::RIL_TEXTLINE) / 100.0f, 0.0f, 1.0f)};
        observations.push_back(std::move(observation));
    } while (line->Next(tesseract::RIL_TEXTLINE));
    return observations;
}

Result<std::vector<QRect>, TextEngineFailure>
TesseractTextRequest::lineLayout(const QImage& grey, const QString& languages) {
    VISTREL_TRY(const TesseractEnginePool::Lease lease, m_engines.lease(keyOf(languages)));
    tesseract::TessBaseAPI& engine = lease.engine();
    setImage(engine, grey, Thresholding::local);
    engine.SetPageSegMode(tesseract::PSM_AUTO);
    std::vector<QRect> lines;
    const std::unique_ptr<tesseract::PageIterator> line(engine.AnalyseLayout());
    if (!line)
        return lines;
    do {
        if (!tesseract::PTIsTextType(line->BlockType()) || line->Empty(tesseract::RIL_TEXTLINE))
            continue;
        if (const QRect box = boxAt(*line); !box.isEmpty())
            lines.push_back(box);
    } while (line->Next(tesseract::RIL_TEXTLINE));
    return lines;
}

Result<TesseractTextRequest::LineReading, TextEngineFailure>
TesseractTextRequest::readLine(const QImage& grey, const QRect& line, const QString& languages) {
    VISTREL_TRY(const TesseractEnginePool::Lease lease, m_engines.lease(keyOf(languages)));
    tesseract::TessBaseAPI& engine = lease.engine();
    // A margin around the line as the page around it would give.
    const int margin = std::max(4, line.height() / 4);
    const QImage cut = grey.copy(line.adjusted(-margin, -margin, margin, margin) & grey.rect());
    setImage(engine, cut, Thresholding::global);
    engine.SetPageSegMode(tesseract::PSM_SINGLE_LINE);
    tesseract::ETEXT_DESC monitor;
    monitor.cancel = &TesseractTextRequest::isCancelledMonitor;
    monitor.cancel_this = this;
    if (engine.Recognize(&monitor) != 0)
        return failure(TextEngineFailure::failed);
    return LineReading{takeText(engine.GetUTF8Text()), engine.MeanTextConf()};
}

Result<std::vector<TextObservation>, TextEngineFailure>
TesseractTextRequest::readLinesInEveryLanguage(const QImage& grey, const QStringList& languages) {
    VISTREL_TRY(const std::vector<QRect> lines, lineLayout(grey, languages.front()));
    const int languageCount = int(languages.size());
    std::vector<std::optional<LineReading>> readings(lines.size() * std::size_t(languageCount));
    std::mutex failureLock;
    std::optional<TextEngineFailure> firstFailure;
    parallelFor(int(readings.size()), [&](int piece) {
        if (m_cancelled)
            return;
        auto reading = readLine(grey, lines[std::size_t(piece / languageCount)],
                                languages[piece % languageCount]);
        if (reading) {
            readings[std::size_t(piece)] = std::move(*reading);
            return;
        }
        const std::lock_guard guard(failureLock);
        firstFailure = firstFailure.value_or(reading.error());
    });
    if (firstFailure)
        return failure(*firstFailure);

    std::vector<TextObservation> observations;
    for (std::size_t index = 0; index < lines.size(); ++index) {
        const LineReading* best = nullptr;
        for (int language = 0; language < languageCount; ++language) {
            const auto& reading = readings[index * std::size_t(languageCount) + language];
            // Ties keep the language asked for first.
            if (reading && !reading->text.isEmpty() &&
                (!best || reading->confidence > best->confidence))
                best = &*reading;
        }
        TextObservation observation{normalisedBox(lines[index], grey), std::nullopt};
        if (best)
            observation.topCandidate = TextObservation::Candidate{
                best->text, std::clamp(best->confidence / 100.0f, 0.0f, 1.0f)};
        observations.push_back(std::move(observation));
    }
    return observations;
}

} // namespace vistrel
