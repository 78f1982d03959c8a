#include "VistrelKit/Editing/SelectionSnap.h"

#include <QPainter>

#include <gtest/gtest.h>

namespace vistrel {
namespace {

using namespace SelectionSnap;

// White with black columns from each given x to the right edge of the stripe.
QImage columns(std::vector<std::pair<int, int>> blackRanges) {
    QImage image(200, 100, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    for (const auto& [from, to] : blackRanges)
        painter.fillRect(from, 0, to - from, 100, Qt::black);
    return image;
}

RenderSnapshot snapshotOf(const QImage& image) {
    ShotDocument document = ShotDocument::make(QUuid::createUuid(), QStringLiteral("Snap"),
                                               PixelSize{image.width(), image.height()});
    document.schemaVersion = ShotDocument::currentSchemaVersion;
    return RenderSnapshot(ImageAsset::fromImage(image, QUuid::createUuid()).value(), document, {});
}

std::optional<Candidate> leftCandidate(const QImage& image, double left) {
    const auto sampler = RenderedPixelSampler::fromComposedImage(image).value();
    const auto suggestion =
        suggest(PixelRect{left, 20, 60, 60}, *sampler, PixelPoint{0, 0}, 24, {Edge::left});
    EXPECT_TRUE(suggestion);
    if (suggestion->candidates.empty())
        return std::nullopt;
    return suggestion->candidates.front();
}

TEST(SelectionSnapTests, ASideMovesOntoANearbySharpBoundary) {
    const auto candidate = leftCandidate(columns({{0, 100}}), 95);
    ASSERT_TRUE(candidate);
    EXPECT_EQ(candidate->coordinate, 100);
    EXPECT_EQ(candidate->displacement, 5);
    EXPECT_NEAR(candidate->confidence, 1, 1e-9);
    EXPECT_FALSE(leftCandidate(columns({{0, 100}}), 70)); // 30 pixels away
}

TEST(SelectionSnapTests, TwoEqualBoundariesMustDifferEnoughInDistance) {
    // Each pixel of distance costs 0.004: 9 pixels of difference is too close to call, 11 is not.
    EXPECT_FALSE(leftCandidate(columns({{90, 110}}), 104.5));
    const auto chosen = leftCandidate(columns({{80, 110}}), 100.5);
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->coordinate, 110);
    EXPECT_EQ(chosen->displacement, 9.5);
}

TEST(SelectionSnapTests, AFlatImageMovesNothingButCountsItsPairs) {
    QImage flat(300, 200, QImage::Format_ARGB32_Premultiplied);
    flat.fill(Qt::gray);
    const auto suggestion = suggest(snapshotOf(flat), PixelRect{60, 50, 150, 90});
    ASSERT_TRUE(suggestion);
    EXPECT_TRUE(suggestion->candidates.empty());
    EXPECT_EQ(suggestion->rect, (PixelRect{60, 50, 150, 90}));
    EXPECT_GT(suggestion->sampledPairs, 0);
}

TEST(SelectionSnapTests, TheWholeSearchSnapsEverySide) {
    // Far from the image's own edges, which are edges too (against the transparency beyond).
    QImage image(300, 200, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter(&image).fillRect(100, 60, 100, 80, Qt::black);
    const auto suggestion = suggest(snapshotOf(image), PixelRect{97, 57, 105, 86});
    ASSERT_TRUE(suggestion);
    EXPECT_EQ(suggestion->rect, (PixelRect{100, 60, 100, 80}));
    ASSERT_EQ(suggestion->candidates.size(), 4u);
    EXPECT_EQ(suggestion->candidates[1].edge, Edge::top);
}

TEST(SelectionSnapTests, ArgumentsOutOfRangeAreRefused) {
    const RenderSnapshot snapshot = snapshotOf(columns({}));
    for (const PixelRect& rect : {PixelRect{0, 0, 3.9, 10}, PixelRect{0, 0, 10, 32'768.5},
                                  PixelRect{1'000'000.5, 0, 10, 10}})
        EXPECT_EQ(suggest(snapshot, rect).error(), RenderFailure(DocumentFailure::invalid));
    const auto sampler = RenderedPixelSampler::fromComposedImage(columns({})).value();
    for (const int radius : {0, 25})
        EXPECT_FALSE(suggest(PixelRect{0, 0, 10, 10}, *sampler, {0, 0}, radius, {Edge::top}));
    EXPECT_EQ(edgeFromRawValue("bottom"), Edge::bottom);
    EXPECT_EQ(edgeFromRawValue("middle"), std::nullopt);
}

} // namespace
} // namespace vistrel
