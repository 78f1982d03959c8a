#pragma once

#include <QPointer>
#include <QWidget>

namespace vistrel {

class ShotController;

// The shot's borderless floating window: a frameless tool window above other windows, with no
// taskbar entry. It takes focus only when clicked, never when shown.
class ImagePanel : public QWidget {
    Q_OBJECT

public:
    explicit ImagePanel(ShotController& owner);

    ShotController* owner() const { return m_owner; }
    void setFloating(bool floating);
    void setIgnoresMouse(bool ignores);
    bool ignoresMouse() const;

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool commandKey(QKeyEvent* event);

    QPointer<ShotController> m_owner;
};

} // namespace vistrel
