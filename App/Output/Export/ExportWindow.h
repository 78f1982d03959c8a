#pragma once

#include "App/Kit/Panels/WindowCommands.h"

#include <QWidget>

#include <functional>

namespace vistrel {

// The export window's top-level widget: it asks before closing and reports that it closed.
// Save and Save As export what it shows; Close closes it.
class ExportWindow final : public QWidget, public WindowCommands {
    Q_OBJECT

public:
    explicit ExportWindow(QWidget* parent = nullptr);

    // Answers whether the window may close now (it may not while a save runs).
    std::function<bool()> shouldClose;
    // After the user closed it.
    std::function<void()> onClosed;
    // Whether an export may start now, and starting it.
    std::function<bool()> canExport;
    std::function<void()> exportImage;

    std::optional<bool> enables(Command command) const override;
    void perform(Command command) override;
    QString title(Command command) const override;

protected:
    void closeEvent(QCloseEvent* event) override;
};

} // namespace vistrel
