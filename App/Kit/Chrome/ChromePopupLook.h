#pragma once

#include <QObject>

namespace vistrel {

// Menus and pop-up lists are windows of their own, so they inherit no colours from the view
// that opens them. Installed once on the application, this gives every menu and list, as it
// opens, the appearance of its opener: a dark bar opens dark menus, a light window light ones.
class ChromePopupLook final : public QObject {
    Q_OBJECT

public:
    // Installs the look on the running application; later calls do nothing.
    static void install();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using QObject::QObject;
};

} // namespace vistrel
