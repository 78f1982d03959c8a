#pragma once

#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

namespace vistrel {

class DocumentSession;
class EditorCanvas;

// The decoration tab of the export window: the markup inspector over the window's private draft,
// scoped to the output frame. The window embeds whatever the factory makes; without a factory
// the tab is unavailable and only the file options show.
class ExportDecorationInspector {
public:
    virtual ~ExportDecorationInspector() = default;
    virtual QWidget* view() = 0;
    // After the output style changed from outside (a background image was imported).
    virtual void rebuildOutputInspector() = 0;
};

struct ExportInspectorRequest {
    EditorCanvas* canvas = nullptr;
    std::shared_ptr<DocumentSession> session;
    // The folder of saved output styles, when the shot's store is known.
    std::optional<QString> presetRoot;
    // The user asked to choose an image for the frame's background.
    std::function<void()> onBackgroundImage;
    // False while a save runs or after the window closed: the inspector then changes nothing.
    std::function<bool()> canApplyChanges;
};

using ExportInspectorFactory =
    std::function<std::unique_ptr<ExportDecorationInspector>(const ExportInspectorRequest&)>;

} // namespace vistrel
