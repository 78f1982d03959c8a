#pragma once

#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace vistrel {

// What the tag and rename sheets ask: their message, the line under it and the field's text.
struct RecentTextPrompt {
    QString message;
    QString informative;
    QString text;
};

// Shows a sheet with a text field on `window` and calls `done` once: with the field's text when
// the user applies it, with none when the sheet ends any other way.
using RecentTextAsker = std::function<void(QWidget* window, RecentTextPrompt prompt,
                                           std::function<void(std::optional<QString>)> done)>;
// Asks on `window` for the folder a bulk export goes into; `done` once, none when cancelled.
using RecentFolderChooser =
    std::function<void(QWidget* window, std::function<void(std::optional<QString>)> done)>;

// The production forms: a window-modal sheet with a 320 × 24 field and Apply and Cancel, and a
// window-modal folder dialog that may make new folders.
void askInSheet(QWidget* window, RecentTextPrompt prompt,
                std::function<void(std::optional<QString>)> done);
void chooseExportFolder(QWidget* window, std::function<void(std::optional<QString>)> done);

} // namespace vistrel
