#pragma once

#include "VistrelKit/Document/RenderSnapshot.h"
#include "VistrelKit/Editing/RenderedPixelSampler.h"
#include "VistrelKit/Rendering/ImageRenderer.h"
#include "VistrelKit/Runtime/Result.h"
#include "VistrelKit/Values/PixelGeometry.h"

#include <optional>
#include <string_view>
#include <vector>

namespace vistrel {

// Suggests moving the sides of a rectangle (a crop being drawn) onto nearby content edges of
// the rendered shot: of the lines within 24 pixels of a side, the one with the strongest colour
// contrast across it, when it is clearly the best. Only a band 51 pixels thick is rendered per
// side. Pure; throws CancellationError when the running task is cancelled.
namespace SelectionSnap {

enum class Edge { left, top, right, bottom };
std::string_view rawValue(Edge edge);
std::optional<Edge> edgeFromRawValue(std::string_view text);

struct Candidate {
    Edge edge = Edge::left;
    double coordinate = 0;   // the side's new line, a whole number
    double displacement = 0; // from the side's line in the input rectangle
    double confidence = 0;   // the line's mean contrast

    bool operator==(const Candidate&) const = default;
};

struct Suggestion {
    PixelRect rect;                    // the input rectangle when nothing moves
    std::vector<Candidate> candidates; // at most one per side, in search order
    int sampledPairs = 0;

    bool operator==(const Suggestion&) const = default;
};

// Searches left, top, right and bottom, each in a band of its own rendering.
Result<Suggestion, RenderFailure> suggest(const RenderSnapshot& snapshot, const PixelRect& rect);
// Searches the sides given in an image read by the sampler, whose pixel (0, 0) lies at
// `imageOrigin` in source pixels; the radius is 1 to 24.
Result<Suggestion, RenderFailure> suggest(const PixelRect& rect, RenderedPixelSampler& sampler,
                                          PixelPoint imageOrigin, int radius,
                                          const std::vector<Edge>& edges);

} // namespace SelectionSnap

} // namespace vistrel
