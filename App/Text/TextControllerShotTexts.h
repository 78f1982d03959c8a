#pragma once

#include "App/Shot/ShotServices.h"

namespace vistrel {

// Every shot's text window is a TextController.
class TextControllerShotTexts final : public ShotTexts {
public:
    std::unique_ptr<ShotText> makeText(ShotController& shot,
                                       const RenderSnapshot& snapshot) override;
};

} // namespace vistrel
