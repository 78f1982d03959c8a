#include "App/Editor/Inspector/OutputBackground.h"

#include "App/Editor/Canvas/EditorCanvas.h"

namespace vistrel {

bool OutputBackground::import(EditorCanvas& canvas, const QByteArray& pngData) {
    const auto asset = DocumentAsset::make(pngData, QUuid::createUuid());
    if (!asset)
        return false;
    const auto assets = DocumentAssets::make({*asset});
    if (!assets)
        return false;
    OutputStyle style = canvas.session().document().edits.output.value_or(OutputStyle::identity());
    OutputFrame frame = style.frame.value_or(OutputFrame());
    frame.background = OutputFrame::Background::image;
    frame.image = asset->reference();
    style.frame = frame;
    return canvas.setOutputStyle(style, *assets);
}

} // namespace vistrel
