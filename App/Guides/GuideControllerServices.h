#pragma once

#include "VistrelKit/Guides/GuideExports.h"
#include "VistrelKit/Runtime/Clock.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace vistrel {

class EditorController;
class EditorOwner;

// Where a guide export goes: what is written, the name proposed and the words under the dialog.
struct GuideExportRequest {
    std::optional<GuideExports::Format> format; // none: a guide package
    QString proposedName;
    QString help;
};

// What the guide window asks of the desktop, injected so that tests answer in place of a person.
struct GuideControllerServices {
    // The delayed commit and the delayed draft; the monotonic clock by default.
    Clock* clock = nullptr;
    // Image files to add as steps, in a window-modal dialog by default; nothing when cancelled.
    std::function<void(QWidget* window, std::function<void(QStringList)> chosen)> chooseImages;
    // The destination of an export, in a window-modal dialog by default.
    std::function<void(QWidget* window, const GuideExportRequest& request,
                       std::function<void(std::optional<QString>)> chosen)>
        chooseDestination;
    // The shot editor over a step's image; none offers no step editing.
    std::function<std::unique_ptr<EditorController>(EditorOwner& owner)> makeStepEditor;
    // An error shown over a window (the step editor's), a window-modal message by default.
    std::function<void(QWidget* window, const QString& message)> showError;
};

} // namespace vistrel
