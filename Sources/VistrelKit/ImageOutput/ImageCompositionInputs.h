#pragma once

#include "VistrelKit/Document/RenderSnapshot.h"
#include "VistrelKit/Rendering/ImageRenderer.h"
#include "VistrelKit/Runtime/Cancellation.h"
#include "VistrelKit/Runtime/Result.h"
#include "VistrelKit/Values/DocumentAssets.h"

#include <QHash>
#include <QString>

#include <vector>

namespace vistrel {

// One image of a composition: the name shown in the list and its PNG. Several inputs may share
// one asset.
struct ImageCompositionInput {
    QString name;
    DocumentAsset asset;
};

namespace ImageCompositionInputs {

using Input = ImageCompositionInput;
using Inputs = std::vector<Input>;

constexpr std::size_t maximumCount = 64;
// Distinct PNG bytes of one collection; equal pictures count once.
constexpr std::int64_t maximumCollectedBytes = 128'000'000;
// Pixel bounds of one image file.
constexpr std::int64_t maximumFileSide = 32'768;
constexpr std::int64_t maximumFilePixels = 32'000'000;

// Makes an input of each element in order. An input whose picture was already collected takes
// the earlier input's asset (same id) under its own name and costs nothing; the distinct bytes
// may total 128,000,000. Fails with the first failure of `make`, or invalid past the byte
// limit; throws CancellationError before each element.
template <class Element, class Make>
Result<Inputs, RenderFailure> collect(const std::vector<Element>& elements, Make make) {
    Inputs inputs;
    QHash<QString, DocumentAsset> collected;
    std::int64_t total = 0;
    for (const Element& element : elements) {
        checkCancellation();
        Result<Input, RenderFailure> made = make(element);
        if (!made)
            return failure(made.error());
        Input input = std::move(made).value();
        const QString digest = input.asset.reference().digest();
        if (const auto earlier = collected.constFind(digest); earlier != collected.constEnd()) {
            input.asset = *earlier;
        } else {
            total += input.asset.pngData().size();
            if (total > maximumCollectedBytes)
                return failure(DocumentFailure::invalid);
            collected.insert(digest, input.asset);
        }
        inputs.push_back(std::move(input));
    }
    return inputs;
}

// The shot as it shows, crop, markup and output style included, under its title.
Result<Input, RenderFailure> fromSnapshot(const RenderSnapshot& snapshot);
// An image file of 1 to 32,768 pixels a side and at most 32,000,000 pixels (invalidSize
// otherwise), under its file name. Only a regular file is read, without waiting on a pipe.
Result<Input, RenderFailure> fromFile(const QString& path);

// 1 to 64 inputs whose assets form a valid set.
Result<void, DocumentFailure> checkList(const Inputs& inputs);
Result<DocumentAssets, DocumentFailure> assets(const Inputs& inputs);
std::vector<DocumentAssetReference> references(const Inputs& inputs);

} // namespace ImageCompositionInputs

} // namespace vistrel
