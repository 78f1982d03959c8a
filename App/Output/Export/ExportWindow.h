#pragma once

#include <QWidget>

#include <functional>

namespace vistrel {

// The export window's top-level widget: it asks before closing and reports that it closed.
class ExportWindow final : public QWidget {
    Q_OBJECT

public:
    explicit ExportWindow(QWidget* parent = nullptr);

    // Answers whether the window may close now (it may not while a save runs).
    std::function<bool()> shouldClose;
    // After the user closed it.
    std::function<void()> onClosed;

protected:
    void closeEvent(QCloseEvent* event) override;
};

} // namespace vistrel
