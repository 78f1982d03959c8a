#pragma once

#include <QImage>
#include <QString>

#include <array>
#include <optional>

namespace vistrel {

// The rings and the badge drawn once and reused: stroking 16 antialiased circles into every
// frame costs several times a frame copy, blending a small image costs next to nothing.
class RecordingOverlaySprites {
public:
    static constexpr int smallestRadius = 12;
    static constexpr int largestRadius = 32;
    static constexpr int strokeWidth = 3;

    // A ring of `radius` (clamped to 12...32) at full strength, centred in its image.
    const QImage& ring(int radius);
    // The badge's rounded box with `text`, drawn again only when the text changes.
    const QImage& badge(const QString& text);

private:
    std::array<QImage, largestRadius - smallestRadius + 1> m_rings;
    std::optional<std::pair<QString, QImage>> m_badge;
};

} // namespace vistrel
