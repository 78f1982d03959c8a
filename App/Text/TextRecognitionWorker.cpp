#include "App/Text/TextRecognitionWorker.h"

namespace vistrel {

namespace {

Task<TextRecognitionResult> recognizedWithRecognizer(RenderSnapshot snapshot,
                                                     TextRecognitionConfiguration configuration) {
    auto recognized = co_await TextRecognizer::recognize(std::move(snapshot), configuration);
    if (!recognized)
        co_return failure(recognized.error());
    co_return TextRecognitionValue{recognized->text(), recognized->input, recognized->configuration,
                                   recognized->qrCodes};
}

} // namespace

TextRecognitionWorker productionTextRecognitionWorker() {
    return recognizedWithRecognizer;
}

} // namespace vistrel
