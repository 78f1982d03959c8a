#pragma once

#include "App/Shot/ShotServices.h"

#include <memory>

namespace vistrel {

class Pasteboard;
class UserDefaults;

// Makes the editor window of each shot over one set of editor services.
class EditorShotEditors final : public ShotEditors {
public:
    // `objectPasteboard` carries annotations between editors; `defaults` holds the saved inks.
    EditorShotEditors(std::shared_ptr<Pasteboard> objectPasteboard,
                      std::shared_ptr<UserDefaults> defaults);

    std::unique_ptr<ShotEditor> makeEditor(ShotController& shot) override;

private:
    std::shared_ptr<Pasteboard> m_objectPasteboard;
    std::shared_ptr<UserDefaults> m_defaults;
};

} // namespace vistrel
