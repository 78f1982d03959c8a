#include "VistrelKit/Editing/SelectionSnap.h"

#include "VistrelKit/Runtime/Cancellation.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace vistrel {

using namespace SelectionSnap;

namespace {

constexpr std::array<std::string_view, 4> edgeNames = {"left", "top", "right", "bottom"};
constexpr int searchRadius = 24;
constexpr int bandHalf = 25;
constexpr double strongContrast = 0.12;
constexpr double distancePenalty = 0.004;
constexpr double rivalMargin = 0.04;

bool isVertical(Edge edge) {
    return edge == Edge::left || edge == Edge::right;
}

double sideLine(const PixelRect& rect, Edge edge) {
    switch (edge) {
    case Edge::left:
        return rect.x;
    case Edge::top:
        return rect.y;
    case Edge::right:
        return rect.x + rect.width;
    case Edge::bottom:
        return rect.y + rect.height;
    }
    return rect.x;
}

bool sideInRange(double side) {
    return std::isfinite(side) && side >= 4 && side <= 32'768;
}

double contrastOf(const SampledPixel& a, const SampledPixel& b) {
    const auto channel = [](int first, int firstAlpha, int second, int secondAlpha) {
        return std::abs(first * firstAlpha - second * secondAlpha) / 65025.0;
    };
    return std::max(
        {channel(a.red, a.alpha, b.red, b.alpha), channel(a.green, a.alpha, b.green, b.alpha),
         channel(a.blue, a.alpha, b.blue, b.alpha), std::abs(int(a.alpha) - int(b.alpha)) / 255.0});
}

std::optional<SampledPixel> readAt(RenderedPixelSampler& sampler, QPointF point,
                                   PixelPoint origin) {
    const double x = point.x() - origin.x;
    const double y = point.y() - origin.y;
    if (!std::isfinite(x) || !std::isfinite(y) || x < 0 || y < 0)
        return std::nullopt;
    return sampler.pixel(PixelPoint{std::floor(x), std::floor(y)});
}

Suggestion combined(const PixelRect& rect, std::vector<Candidate> candidates, int pairs) {
    double minX = rect.x;
    double minY = rect.y;
    double maxX = rect.x + rect.width;
    double maxY = rect.y + rect.height;
    for (const Candidate& candidate : candidates)
        switch (candidate.edge) {
        case Edge::left:
            minX = candidate.coordinate;
            break;
        case Edge::top:
            minY = candidate.coordinate;
            break;
        case Edge::right:
            maxX = candidate.coordinate;
            break;
        case Edge::bottom:
            maxY = candidate.coordinate;
            break;
        }
    if (maxX - minX >= 4 && maxY - minY >= 4)
        return {PixelRect{minX, minY, maxX - minX, maxY - minY}, std::move(candidates), pairs};
    return {rect, {}, pairs};
}

std::optional<Candidate> searchSide(const PixelRect& rect, Edge edge, RenderedPixelSampler& sampler,
                                    PixelPoint origin, int radius, int& pairsRead) {
    checkCancellation();
    const bool vertical = isVertical(edge);
    const double start = vertical ? rect.y : rect.x;
    const double length = vertical ? rect.height : rect.width;
    const double line = sideLine(rect, edge);
    const int samples = std::clamp(int(std::trunc(length)) - 2, 2, 64);
    const int centre = int(std::round(line));
    const int lines = 2 * radius + 1;
    std::vector<int> pairs(std::size_t(lines), 0);
    std::vector<int> strong(std::size_t(lines), 0);
    std::vector<double> sums(std::size_t(lines), 0);
    for (int i = 0; i < samples; ++i) {
        checkCancellation();
        const double t = start + 1 + (length - 2) * (i + 0.5) / samples;
        for (int index = 0; index < lines; ++index) {
            const double c = centre - radius + index;
            const QPointF before = vertical ? QPointF(c - 0.5, t) : QPointF(t, c - 0.5);
            const QPointF after = vertical ? QPointF(c + 0.5, t) : QPointF(t, c + 0.5);
            const std::optional<SampledPixel> first = readAt(sampler, before, origin);
            if (!first)
                continue;
            const std::optional<SampledPixel> second = readAt(sampler, after, origin);
            if (!second)
                continue;
            ++pairs[std::size_t(index)];
            ++pairsRead;
            const double contrast = contrastOf(*first, *second);
            if (contrast >= strongContrast) {
                ++strong[std::size_t(index)];
                sums[std::size_t(index)] += contrast;
            }
        }
    }
    struct Scored {
        double c;
        double score;
        double adjusted;
    };
    std::vector<Scored> qualifying;
    for (int index = 0; index < lines; ++index) {
        const int count = pairs[std::size_t(index)];
        if (count == 0 || count < 3 * samples / 4 || 5 * strong[std::size_t(index)] < 4 * count)
            continue;
        const double c = centre - radius + index;
        const double score = sums[std::size_t(index)] / count;
        qualifying.push_back({c, score, score - distancePenalty * std::abs(c - line)});
    }
    std::stable_sort(qualifying.begin(), qualifying.end(), [&](const Scored& a, const Scored& b) {
        if (a.adjusted != b.adjusted)
            return a.adjusted > b.adjusted;
        return std::abs(a.c - line) < std::abs(b.c - line);
    });
    if (qualifying.empty())
        return std::nullopt;
    const Scored& best = qualifying.front();
    // A soft edge spread over two neighbouring lines still snaps; a rival farther off does not.
    for (std::size_t i = 1; i < qualifying.size(); ++i)
        if (std::abs(qualifying[i].c - best.c) >= 2 &&
            best.adjusted - qualifying[i].adjusted < rivalMargin)
            return std::nullopt;
    return Candidate{edge, best.c, best.c - line, best.score};
}

} // namespace

std::string_view SelectionSnap::rawValue(Edge edge) {
    return edgeNames[std::size_t(edge)];
}

std::optional<Edge> SelectionSnap::edgeFromRawValue(std::string_view text) {
    for (std::size_t index = 0; index < edgeNames.size(); ++index)
        if (edgeNames[index] == text)
            return Edge(index);
    return std::nullopt;
}

Result<Suggestion, RenderFailure> SelectionSnap::suggest(const PixelRect& rect,
                                                         RenderedPixelSampler& sampler,
                                                         PixelPoint imageOrigin, int radius,
                                                         const std::vector<Edge>& edges) {
    if (!std::isfinite(rect.x) || !std::isfinite(rect.y) || !sideInRange(rect.width) ||
        !sideInRange(rect.height) || !std::isfinite(imageOrigin.x) ||
        !std::isfinite(imageOrigin.y) || radius < 1 || radius > searchRadius)
        return refusedDocument;
    std::vector<Candidate> candidates;
    int pairs = 0;
    for (const Edge edge : edges)
        if (auto candidate = searchSide(rect, edge, sampler, imageOrigin, radius, pairs))
            candidates.push_back(*candidate);
    return combined(rect, std::move(candidates), pairs);
}

Result<Suggestion, RenderFailure> SelectionSnap::suggest(const RenderSnapshot& snapshot,
                                                         const PixelRect& rect) {
    const auto within = [](double value) {
        return std::isfinite(value) && std::abs(value) <= 1'000'000;
    };
    if (!within(rect.x) || !within(rect.y) || !sideInRange(rect.width) || !sideInRange(rect.height))
        return refusedDocument;
    std::vector<Candidate> candidates;
    int pairs = 0;
    for (const Edge edge : {Edge::left, Edge::top, Edge::right, Edge::bottom}) {
        checkCancellation();
        const double line = sideLine(rect, edge);
        const PixelRect band = isVertical(edge)
                                   ? PixelRect{std::floor(line) - bandHalf, std::floor(rect.y),
                                               2.0 * bandHalf + 1, std::ceil(rect.height)}
                                   : PixelRect{std::floor(rect.x), std::floor(line) - bandHalf,
                                               std::ceil(rect.width), 2.0 * bandHalf + 1};
        ShotDocument document = snapshot.document();
        document.edits.crop = band;
        document.edits.output.reset();
        document.schemaVersion = std::max<std::int64_t>(document.schemaVersion, 4);
        VISTREL_TRY(const auto sampler, RenderedPixelSampler::make(RenderSnapshot(
                                            snapshot.asset(), document, snapshot.assets())));
        VISTREL_TRY(const Suggestion side,
                    suggest(rect, *sampler, PixelPoint{band.x, band.y}, searchRadius, {edge}));
        candidates.insert(candidates.end(), side.candidates.begin(), side.candidates.end());
        pairs += side.sampledPairs;
    }
    return combined(rect, std::move(candidates), pairs);
}

} // namespace vistrel
