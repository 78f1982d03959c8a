#pragma once

#include "VistrelKit/Document/RenderSnapshot.h"
#include "VistrelKit/Recognition/RecognizedText.h"
#include "VistrelKit/Recognition/TextRecognitionConfiguration.h"
#include "VistrelKit/Recognition/TextRecognitionIdentity.h"
#include "VistrelKit/Recognition/TextRecognizer.h"
#include "VistrelKit/Runtime/Result.h"
#include "VistrelKit/Runtime/Task.h"

#include <QString>

#include <functional>
#include <vector>

namespace vistrel {

// What a recognition hands back to the text window: the text, and the image and configuration
// it ran on, echoed so that the window can tell whether it answers its request.
struct TextRecognitionValue {
    QString text;
    TextRecognitionIdentity input;
    TextRecognitionConfiguration configuration;
    std::vector<RecognizedCode> qrCodes;
};

using TextRecognitionResult = Result<TextRecognitionValue, TextRecognizer::Failure>;

// Recognises a snapshot under a configuration; a cancelled one throws CancellationError.
using TextRecognitionWorker =
    std::function<Task<TextRecognitionResult>(RenderSnapshot, TextRecognitionConfiguration)>;

// The recogniser itself.
TextRecognitionWorker productionTextRecognitionWorker();

} // namespace vistrel
