// Arrows ink exactly their ideal shapes: closed heads to their triangle, curved shafts to their
// full width. Pixels are judged by their whole square against the ideal geometry.

#include "RenderingFixtures.h"

#include "VistrelKit/Rendering/ImageRenderer.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numbers>

namespace vistrel {
namespace {

using namespace vistrel::testing;

QImage clear(int width, int height) {
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

QImage rendered(Annotation annotation, int width, int height) {
    annotation.fontSize = 20; // every annotation carries a valid font size
    EditState edits;
    edits.annotations = {annotation};
    return ImageRenderer::render(snapshotOf(clear(width, height), edits))
        .value()
        .convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

struct Vector {
    double x, y;
};

double cross(Vector o, Vector a, Vector b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

std::array<Vector, 4> corners(int x, int y) {
    return {Vector{double(x), double(y)}, Vector{x + 1.0, double(y)}, Vector{x + 1.0, y + 1.0},
            Vector{double(x), y + 1.0}};
}

// A convex polygon given anticlockwise or clockwise.
struct Convex {
    std::vector<Vector> points;

    double side() const { return cross(points[0], points[1], points[2]) > 0 ? 1 : -1; }
    bool contains(Vector p) const {
        for (std::size_t i = 0; i < points.size(); ++i)
            if (side() * cross(points[i], points[(i + 1) % points.size()], p) < 0)
                return false;
        return true;
    }
    bool holdsPixel(int x, int y) const {
        for (const Vector corner : corners(x, y))
            if (!contains(corner))
                return false;
        return true;
    }
    // Separated along one of the polygon's edges or the pixel's axes.
    bool missesPixel(int x, int y) const {
        const std::array<Vector, 4> square = corners(x, y);
        for (std::size_t i = 0; i < points.size(); ++i) {
            const Vector a = points[i], b = points[(i + 1) % points.size()];
            bool allOutside = true;
            for (const Vector corner : square)
                allOutside = allOutside && side() * cross(a, b, corner) <= 0;
            if (allOutside)
                return true;
        }
        double minX = 1e9, maxX = -1e9, minY = 1e9, maxY = -1e9;
        for (const Vector p : points) {
            minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
            minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
        }
        return maxX <= x || minX >= x + 1 || maxY <= y || minY >= y + 1;
    }
};

TEST(ArrowInkTests, AClosedHeadInksItsIdealShapeAndNothingPastIt) {
    for (const ArrowHead head : {ArrowHead::triangle, ArrowHead::sharp}) {
        SCOPED_TRACE(head == ArrowHead::triangle ? "triangle" : "sharp");
        Annotation arrow(AnnotationKind::arrow);
        arrow.points = {{30, 190}, {180.3, 60.6}};
        arrow.lineWidth = 10;
        arrow.color = InkColor{1, 0, 0};
        arrow.appearance.arrowHead = head;
        const QImage image = rendered(arrow, 240, 240);

        const Vector tip{180.3, 60.6};
        const double angle = std::atan2(60.6 - 190, 180.3 - 30);
        const double length = 40; // four line widths
        const double spread = std::numbers::pi / 6;
        const Vector left{tip.x - length * std::cos(angle - spread),
                          tip.y - length * std::sin(angle - spread)};
        const Vector right{tip.x - length * std::cos(angle + spread),
                           tip.y - length * std::sin(angle + spread)};
        const Vector notch{tip.x - 0.65 * length * std::cos(angle),
                           tip.y - 0.65 * length * std::sin(angle)};
        const Convex triangle{{left, tip, right}};
        // The notched head is the triangle less a wedge: inside it, the two halves are convex.
        const Convex upper{{left, tip, notch}};
        const Convex lower{{notch, tip, right}};
        // Past the line through the wings only the head may ink: the shaft ends inside it.
        const auto pastWings = [&](int x, int y) {
            for (const Vector corner : corners(x, y))
                if (cross(left, right, corner) * cross(left, right, tip) <= 0)
                    return false;
            return true;
        };

        const QRgb ink =
            image.pixel(int((left.x + tip.x + right.x) / 3), int((left.y + tip.y + right.y) / 3));
        ASSERT_EQ(qAlpha(ink), 255);
        QStringList faults;
        int inside = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QRgb pixel = image.pixel(x, y);
                const bool full = head == ArrowHead::triangle
                                      ? triangle.holdsPixel(x, y)
                                      : upper.holdsPixel(x, y) || lower.holdsPixel(x, y);
                if (full) {
                    ++inside;
                    if (pixel != ink)
                        faults.push_back(QStringLiteral("thin at %1, %2").arg(x).arg(y));
                }
                if (pastWings(x, y) && triangle.missesPixel(x, y) && qAlpha(pixel) != 0)
                    faults.push_back(QStringLiteral("ink outside at %1, %2").arg(x).arg(y));
            }
        EXPECT_GT(inside, 300);
        EXPECT_TRUE(faults.isEmpty())
            << faults.size() << " pixels, first " << faults.value(0).toStdString();
    }
}

TEST(ArrowInkTests, ACurvedShaftIsFullInkWhereverThePixelLiesWithinTheLine) {
    const std::array<Vector, 4> control{Vector{30, 210}, Vector{20, 10}, Vector{230, 20},
                                        Vector{200, 220}};
    Annotation arrow(AnnotationKind::curvedArrow);
    for (const Vector p : control)
        arrow.points.push_back({p.x, p.y});
    arrow.lineWidth = 10;
    arrow.color = InkColor{0, 0, 1};
    arrow.appearance.arrowHead = ArrowHead::open;
    const QImage image = rendered(arrow, 260, 260);

    // The distance of every pixel corner to the curve's middle (its ends carry caps and the
    // head), from dense samples: a sampled distance is never below the true one.
    const int grid = image.width() + 1;
    std::vector<double> distance(std::size_t(grid * grid), 1e9);
    const int samples = 20000;
    for (int i = samples / 20; i <= samples * 17 / 20; ++i) {
        const double t = double(i) / samples;
        const double u = 1 - t;
        const double px = u * u * u * control[0].x + 3 * u * u * t * control[1].x +
                          3 * u * t * t * control[2].x + t * t * t * control[3].x;
        const double py = u * u * u * control[0].y + 3 * u * u * t * control[1].y +
                          3 * u * t * t * control[2].y + t * t * t * control[3].y;
        for (int gy = int(py) - 7; gy <= int(py) + 8; ++gy)
            for (int gx = int(px) - 7; gx <= int(px) + 8; ++gx)
                if (gx >= 0 && gy >= 0 && gx < grid && gy < grid) {
                    double& d = distance[std::size_t(gy * grid + gx)];
                    d = std::min(d, std::hypot(gx - px, gy - py));
                }
    }
    // Full ink on the curve where t = 0.1: (33.1, 150.3).
    const QRgb ink = image.pixel(33, 150);
    ASSERT_EQ(qAlpha(ink), 255);
    QStringList faults;
    int inside = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            bool within = true;
            for (const auto& [cx, cy] : {std::pair{x, y}, {x + 1, y}, {x, y + 1}, {x + 1, y + 1}})
                within = within && distance[std::size_t(cy * grid + cx)] <= 5 - 0.01;
            if (!within)
                continue;
            ++inside;
            if (image.pixel(x, y) != ink)
                faults.push_back(QStringLiteral("%1, %2").arg(x).arg(y));
        }
    EXPECT_GT(inside, 1000);
    EXPECT_TRUE(faults.isEmpty()) << faults.size() << " thin pixels, first "
                                  << faults.value(0).toStdString();
}

} // namespace
} // namespace vistrel
