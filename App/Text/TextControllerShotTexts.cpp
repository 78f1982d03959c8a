#include "App/Text/TextControllerShotTexts.h"

#include "App/Text/TextController.h"

namespace vistrel {

std::unique_ptr<ShotText> TextControllerShotTexts::makeText(ShotController& shot,
                                                            const RenderSnapshot& snapshot) {
    return std::make_unique<TextController>(shot, snapshot, false);
}

} // namespace vistrel
