#pragma once

#include "VistrelKit/Document/RenderSnapshot.h"
#include "VistrelKit/Rendering/ImageRenderer.h"
#include "VistrelKit/Runtime/Result.h"
#include "VistrelKit/Values/InkColor.h"
#include "VistrelKit/Values/PixelGeometry.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

namespace vistrel {

// Why a destination does not fit a recipe.
enum class ExportDestinationFailure {
    unsupportedScheme, // not a local file
    wrongExtension,    // the file name does not end in one of the format's extensions
};

const QString& errorDescription(ExportDestinationFailure failure);

// One validated request to export a shot: its snapshot, PNG or JPEG, the exact pixel size, the
// JPEG quality and the colour laid under a JPEG's transparency. A plain value; encoded() may run
// on any thread.
//
//     const auto recipe = ImageExportRecipe::make(snapshot, ImageExportRecipe::Format::jpeg,
//                                                 PixelSize{1200, 800}, 0.8, white);
//     const auto bytes = recipe->encoded();
class ImageExportRecipe {
public:
    enum class Format { png, jpeg };

    static QString rawValue(Format format);
    // Exactly "png" or "jpeg".
    static std::optional<Format> formatFromRawValue(const QString& raw);
    // "png" or "jpg".
    static QString fileExtension(Format format);
    static const QStringList& acceptedExtensions(Format format);

    // No pixel size means the document's natural output size. Fails with the document's or
    // its assets' check, the output projection's size or frame refusal, or invalid for a
    // quality or background component outside 0 to 1.
    static Result<ImageExportRecipe, RenderFailure> make(RenderSnapshot snapshot, Format format,
                                                         std::optional<PixelSize> pixelSize,
                                                         double quality, InkColor background);

    const RenderSnapshot& snapshot() const { return m_snapshot; }
    Format format() const { return m_format; }
    PixelSize pixelSize() const { return m_pixelSize; }
    double quality() const { return m_quality; }
    const InkColor& background() const { return m_background; }

    // A PNG at the document's natural size: the bytes of the shot's ordinary rendered PNG,
    // which the render cache may already hold.
    bool usesDefaultPNG() const;

    // A local file whose extension (any case) is one of the format's.
    Result<void, ExportDestinationFailure> validateDestination(const QUrl& destination) const;

    // The file's bytes: PNG with its alpha through the project's encoder, or JPEG flattened
    // over the background in sRGB at the recipe's quality. Throws CancellationError before
    // rendering, after rendering and after encoding.
    Result<QByteArray, RenderFailure> encoded() const;

private:
    ImageExportRecipe(RenderSnapshot snapshot, Format format, PixelSize pixelSize, double quality,
                      InkColor background);

    RenderSnapshot m_snapshot;
    Format m_format;
    PixelSize m_pixelSize;
    double m_quality;
    InkColor m_background;
};

} // namespace vistrel
