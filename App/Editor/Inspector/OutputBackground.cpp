#include "App/Editor/Inspector/OutputBackground.h"

#include "App/Editor/Canvas/EditorCanvas.h"
#include "App/Editor/Inspector/IdentityOutputStyle.h"

namespace vistrel {

bool OutputBackground::import(EditorCanvas& canvas, const QByteArray& pngData) {
    const auto asset = DocumentAsset::make(pngData, QUuid::createUuid());
    if (!asset)
        return false;
    const auto assets = DocumentAssets::make({*asset});
    if (!assets)
        return false;
    OutputStyle style = canvas.session().document().edits.output.value_or(identityOutputStyle());
    OutputFrame frame = style.frame.value_or(OutputFrame());
    frame.background = OutputFrame::Background::image;
    frame.image = asset->reference();
    style.frame = frame;
    return canvas.setOutputStyle(style, *assets);
}

} // namespace vistrel
