#pragma once

#include <QWidget>

namespace vistrel {

class ShortcutSetupView;
class ShortcutRecovery;
class UserDefaults;

// The window of the capture shortcuts: the setup panel ("settings") in a scroll area. It
// refreshes the panel whenever it is shown or activated.
class ShortcutSettingsWindow : public QWidget {
    Q_OBJECT

public:
    ShortcutSettingsWindow(ShortcutRecovery& recovery, UserDefaults& defaults,
                           QWidget* parent = nullptr);

    ShortcutSetupView& panel() const { return *m_panel; }
    void present();

protected:
    bool event(QEvent* event) override;

private:
    ShortcutSetupView* m_panel;
};

} // namespace vistrel
