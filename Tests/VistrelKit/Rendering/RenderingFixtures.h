#pragma once

// Sources, snapshots and pixel comparisons shared by the renderer's tests.

#include "VistrelKit/Document/RenderSnapshot.h"
#include "VistrelKit/Document/ShotDocument.h"

#include <QColorSpace>
#include <QImage>
#include <QRandomGenerator>

#include <string>

namespace vistrel::testing {

// Opaque noise with a few flat patches: every pixel differs from its neighbours.
inline QImage noiseSource(int width, int height, quint32 seed = 5) {
    QRandomGenerator random(seed);
    QImage image(width, height, QImage::Format_RGBA8888_Premultiplied);
    image.setColorSpace(QColorSpace::SRgb);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, 0xff000000u | (random.generate() & 0xffffffu));
    return image;
}

inline RenderSnapshot snapshotOf(const QImage& source, const EditState& edits = {},
                                 DocumentAssets assets = {}) {
    ShotDocument document = ShotDocument::make(QUuid::createUuid(), QStringLiteral("Shot"),
                                               PixelSize{source.width(), source.height()});
    document.edits = edits;
    document.schemaVersion = ShotDocument::currentSchemaVersion;
    return RenderSnapshot(ImageAsset::fromImage(source, QUuid::createUuid()).value(), document,
                          std::move(assets));
}

// The first pixel where two images differ by more than `tolerance` in any premultiplied
// channel, for a readable failure; empty when they agree.
inline std::string pixelDifference(const QImage& actual, const QImage& expected,
                                   int tolerance = 0) {
    if (actual.size() != expected.size())
        return "size " + std::to_string(actual.width()) + "x" + std::to_string(actual.height());
    const QImage a = actual.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage b = expected.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < a.height(); ++y) {
        const auto* rowA = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* rowB = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = rowA[x];
            const QRgb q = rowB[x];
            if (std::abs(qRed(p) - qRed(q)) > tolerance ||
                std::abs(qGreen(p) - qGreen(q)) > tolerance ||
                std::abs(qBlue(p) - qBlue(q)) > tolerance ||
                std::abs(qAlpha(p) - qAlpha(q)) > tolerance)
                return QStringLiteral("(%1, %2): %3 instead of %4")
                    .arg(x)
                    .arg(y)
                    .arg(p, 8, 16, QChar('0'))
                    .arg(q, 8, 16, QChar('0'))
                    .toStdString();
        }
    }
    return {};
}

} // namespace vistrel::testing
