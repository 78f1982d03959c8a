#pragma once

// The program's one PNG encoder: captures, renders, asset files and every PNG file write.
//
//     const std::optional<QByteArray> png = PngEncoder::encode(image);
//
// Fast and deterministic: the image is cut into row bands whose rows are filtered and deflated
// on all cores, and the bands join into one zlib stream. The band layout depends on the image
// size alone, never on the machine, so the same pixels always give the same bytes (the digests
// of stored sources rely on that). 8-bit RGB when every pixel is opaque, else 8-bit RGBA with
// straight alpha; tagged sRGB; no other metadata. Decoding gives back the exact pixels.

#include <QByteArray>
#include <QImage>

#include <optional>

namespace vistrel {

class PngEncoder {
public:
    // The PNG bytes of an image; nothing for a null image.
    static std::optional<QByteArray> encode(const QImage& image);
};

} // namespace vistrel
