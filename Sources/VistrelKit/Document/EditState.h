#pragma once

#include "VistrelKit/Annotations/CanvasStyle.h"
#include "VistrelKit/Document/Annotation.h"
#include "VistrelKit/Foundation/JsonFwd.h"
#include "VistrelKit/Output/OutputStyle.h"
#include "VistrelKit/Runtime/Result.h"
#include "VistrelKit/Values/DocumentAssetReference.h"
#include "VistrelKit/Values/DocumentFailure.h"
#include "VistrelKit/Values/ImageFailure.h"
#include "VistrelKit/Values/PixelGeometry.h"

#include <optional>
#include <variant>
#include <vector>

namespace vistrel {

// Why edits or a document were refused: a broken limit of the data, or an output size out of
// range (the same type the output projection fails with).
using ValidationFailure = std::variant<ImageFailure, DocumentFailure>;

// Everything the user changed on one shot, and the unit of undo: a plain value.
struct EditState {
    // Absent means the whole image.
    std::optional<PixelRect> crop;
    // In drawing order: the first is drawn first, at the back.
    std::vector<Annotation> annotations;
    std::optional<CanvasStyle> canvas;
    std::optional<OutputStyle> output;

    // The gate of every commit, store, render and paste: the edits unchanged when every limit
    // holds for a source image of the given size. Never repairs.
    Result<EditState, ValidationFailure> validated(PixelSize pixelSize) const;

    // The lowest document schema version (1 to 10, never 7) able to hold the edits.
    int minimumSchemaVersion() const;

    // The image references of the annotations in drawing order, then the output frame's
    // background image; duplicates are kept.
    std::vector<DocumentAssetReference> assetReferences() const;

    // "crop", "canvas" and "output" only when set; "annotations" always.
    OrderedJson toJson() const;
    static EditState fromJson(const OrderedJson& json); // throws JsonDecodeError

    bool operator==(const EditState&) const = default;
};

} // namespace vistrel
