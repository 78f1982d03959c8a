#include "VistrelKit/Recognition/TextRecognizer.h"

#include "VistrelKit/Localisation/L10n.h"
#include "VistrelKit/Output/OutputProjection.h"
#include "VistrelKit/Recognition/StoredText.h"
#include "VistrelKit/Recognition/TesseractRecognitionEngine.h"
#include "VistrelKit/Recognition/TextRecognitionCancellation.h"
#include "VistrelKit/Recognition/TextRecognitionGeometry.h"
#include "VistrelKit/Rendering/ImageRenderer.h"
#include "VistrelKit/Runtime/Cancellation.h"
#include "VistrelKit/Runtime/ThreadPool.h"

#include <QPainter>
#include <QScopeGuard>

#include <memory>

namespace vistrel {

namespace TextRecognizer {

namespace {

using Recognition = Result<RecognizedText, Failure>;

template <class... Errors>
Failure widened(const std::variant<Errors...>& error) {
    return std::visit([](auto each) { return Failure(each); }, error);
}

// The work stops at each check once its task or its token is cancelled.
void check(const TextRecognitionCancellation& cancellation) {
    if (isCancelled() || cancellation.isCancelled())
        throw CancellationError();
}

// The region of the output in grey, transparent parts over white as they would be seen.
QImage cutOut(const QImage& output, const PixelRect& region) {
    const QRect area(int(region.x), int(region.y), int(region.width), int(region.height));
    QImage cut = output.copy(area);
    if (cut.isNull() || cut.size() != area.size())
        return {};
    if (cut.hasAlphaChannel()) {
        QImage flat(cut.size(), QImage::Format_RGB32);
        flat.fill(Qt::white);
        QPainter painter(&flat);
        painter.drawImage(0, 0, cut);
        painter.end();
        cut = std::move(flat);
    }
    return cut.convertToFormat(QImage::Format_Grayscale8);
}

// A box of the cut-out in output pixels of the whole image and in source pixels.
std::optional<TextRecognitionGeometry::Bounds> placed(const Rect& box, const QImage& cut,
                                                      const PixelRect& region,
                                                      const QTransform& outputToSource) {
    const auto bounds =
        TextRecognitionGeometry::bounds(box, PixelSize{cut.width(), cut.height()}, PixelRect{});
    if (!bounds)
        return std::nullopt;
    const PixelRect output{bounds->output.x + region.x, bounds->output.y + region.y,
                           bounds->output.width, bounds->output.height};
    const QRectF source =
        outputToSource.mapRect(QRectF(output.x, output.y, output.width, output.height));
    return TextRecognitionGeometry::Bounds{
        output, PixelRect{source.x(), source.y(), source.width(), source.height()}};
}

std::vector<RecognizedCode> readQRCodes(const QImage& cut, const PixelRect& region,
                                        const QTransform& outputToSource,
                                        TextRecognitionEngine& engine,
                                        TextRecognitionCancellation& cancellation,
                                        std::optional<TextEngineFailure>& engineFailure) {
    const std::shared_ptr<QRCodeRequest> request = engine.makeQRCodeRequest();
    cancellation.install(request);
    const auto uninstall = qScopeGuard([&] { cancellation.uninstall(*request); });
    const auto observations = request->perform(cut);
    if (!observations) {
        engineFailure = observations.error();
        return {};
    }
    check(cancellation);
    std::vector<RecognizedCode> codes;
    for (const BarcodeObservation& observation : *observations) {
        if (!observation.payloadStringValue ||
            observation.payloadStringValue->toUtf8().size() > StoredText::maximumCodeBytes)
            continue;
        if (const auto bounds = placed(observation.boundingBox, cut, region, outputToSource))
            codes.push_back({*observation.payloadStringValue, bounds->output, bounds->source});
    }
    return codes;
}

Recognition perform(const RenderSnapshot& snapshot,
                    const TextRecognitionConfiguration& configuration,
                    TextRecognitionCancellation& cancellation, TextRecognitionEngine& engine) {
    check(cancellation);
    const auto document = snapshot.document().validated();
    if (!document)
        return failure(widened(document.error()));
    if (snapshot.asset()->pixelSize() != document->pixelSize)
        return failure(ImageFailure::invalidSize);
    const auto output = ImageRenderer::render(snapshot);
    if (!output)
        return failure(widened(output.error()));
    const PixelSize imageSize{output->width(), output->height()};
    const auto region = TextRecognitionGeometry::region(configuration.region, imageSize);
    if (!region)
        return failure(region.error());
    const QImage cut = cutOut(*output, *region);
    if (cut.isNull())
        return failure(ImageFailure::unreadable);
    check(cancellation);

    const auto supported = engine.supportedRecognitionLanguages();
    if (!supported)
        return failure(supported.error());
    const auto languages = configuration.supportedLanguages(*supported);
    if (!languages)
        return failure(languages.error());
    const std::shared_ptr<TextRequest> request =
        engine.makeTextRequest({*languages, configuration.automaticallyDetectsLanguage,
                                configuration.usesLanguageCorrection});
    cancellation.install(request);
    const auto uninstall = qScopeGuard([&] { cancellation.uninstall(*request); });
    check(cancellation);
    const auto observations = request->perform(cut);
    if (!observations)
        return failure(observations.error());
    check(cancellation);

    const PixelRect sourceRect = document->edits.crop.value_or(document->pixelSize.bounds());
    const auto projection = OutputProjection::make(sourceRect, document->edits.output);
    if (!projection)
        return failure(widened(projection.error()));
    const QTransform outputToSource = projection->outputToSource();
    std::vector<RecognizedTextBlock> blocks;
    for (const TextObservation& observation : *observations) {
        if (!observation.topCandidate)
            continue;
        if (const auto bounds = placed(observation.boundingBox, cut, *region, outputToSource))
            blocks.push_back({observation.topCandidate->string,
                              observation.topCandidate->confidence, bounds->output,
                              bounds->source});
    }
    check(cancellation);

    std::vector<RecognizedCode> codes;
    if (configuration.recognizesQRCodes) {
        cancellation.uninstall(*request);
        std::optional<TextEngineFailure> engineFailure;
        codes = readQRCodes(cut, *region, outputToSource, engine, cancellation, engineFailure);
        if (engineFailure)
            return failure(*engineFailure);
    }
    return RecognizedText{.input = TextRecognitionIdentity(snapshot),
                          .configuration = configuration,
                          .recognitionLanguages = *languages,
                          .recognitionRevision = request->revision(),
                          .imageSize = imageSize,
                          .sourceRect = sourceRect,
                          .blocks = std::move(blocks),
                          .qrCodes = std::move(codes)};
}

// Runs while a slot is held, on the computation pool. A failure met while cancelled is the
// cancellation's doing and ends as such.
Task<Recognition> recognizeWithSlot(RenderSnapshot snapshot,
                                    TextRecognitionConfiguration configuration,
                                    TextRecognitionEngine& engine) {
    checkCancellation();
    const auto cancellation = std::make_shared<TextRecognitionCancellation>();
    co_await resumeOn(ThreadPool::shared());
    Recognition recognized = [&] {
        const CancellationHandler stop([cancellation] { cancellation->cancel(); });
        return perform(snapshot, configuration, *cancellation, engine);
    }();
    if (!recognized && cancellation->isCancelled())
        throw CancellationError();
    checkCancellation();
    co_return recognized;
}

} // namespace

Task<Result<RecognizedText, Failure>> recognize(RenderSnapshot snapshot,
                                                TextRecognitionConfiguration configuration) {
    co_return co_await recognize(std::move(snapshot), std::move(configuration),
                                 TesseractRecognitionEngine::shared());
}

Task<Result<RecognizedText, Failure>> recognize(RenderSnapshot snapshot,
                                                TextRecognitionConfiguration configuration,
                                                TextRecognitionEngine& engine) {
    auto admitted = co_await AsyncWorkScheduler::shared().run(
        recognizeWithSlot(std::move(snapshot), std::move(configuration), engine));
    if (!admitted)
        co_return failure(Failure(admitted.error()));
    checkCancellation();
    co_return std::move(admitted).value();
}

} // namespace TextRecognizer

const QString& errorDescription(const TextRecognizer::Failure& failure) {
    return std::visit(
        [](const auto& error) -> const QString& {
            using Error = std::decay_t<decltype(error)>;
            if constexpr (std::is_same_v<Error, AsyncWorkFailure>)
                return L10n::textRecognitionFailed();
            else
                return errorDescription(error);
        },
        failure);
}

const QString& errorDescription(TextEngineFailure) {
    return L10n::textRecognitionFailed();
}

} // namespace vistrel
