#pragma once

// Reads the text lines and QR codes of a shot's rendered output, exactly as it would be
// copied, at most two recognitions at a time (the shared work scheduler):
//
//     const auto recognized = co_await TextRecognizer::recognize(snapshot, configuration);
//     if (recognized) show(recognized->text());
//
// A cancelled caller gets CancellationError promptly: the running engine is stopped, the slot
// goes back, and a failure that a cancellation caused is never reported as such.

#include "VistrelKit/Document/RenderSnapshot.h"
#include "VistrelKit/Recognition/RecognizedText.h"
#include "VistrelKit/Recognition/TextRecognitionConfiguration.h"
#include "VistrelKit/Recognition/TextRecognitionEngine.h"
#include "VistrelKit/Recognition/TextRecognitionFailure.h"
#include "VistrelKit/Runtime/AsyncWorkScheduler.h"
#include "VistrelKit/Runtime/Result.h"
#include "VistrelKit/Runtime/Task.h"
#include "VistrelKit/Values/DocumentFailure.h"
#include "VistrelKit/Values/ImageFailure.h"

#include <variant>

namespace vistrel {

namespace TextRecognizer {

// unsupportedLanguages before any pixel is read; invalid for a document or region that is
// refused; invalidSize for an asset whose size is not the document's; the engine's own
// failure; capacity only from a bounded scheduler.
using Failure = std::variant<TextRecognitionFailure, DocumentFailure, ImageFailure,
                             TextEngineFailure, AsyncWorkFailure>;

// The configuration's region is in output pixels; every box of the result is in output pixels
// of the whole image and in source pixels.
Task<Result<RecognizedText, Failure>> recognize(RenderSnapshot snapshot,
                                                TextRecognitionConfiguration configuration);
// The same over another engine: a fake in tests.
Task<Result<RecognizedText, Failure>> recognize(RenderSnapshot snapshot,
                                                TextRecognitionConfiguration configuration,
                                                TextRecognitionEngine& engine);

} // namespace TextRecognizer

// The localised text shown for a failed recognition.
const QString& errorDescription(const TextRecognizer::Failure& failure);

} // namespace vistrel
