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
    // Above other windows, or at the normal level; a mapped panel changes level in place.
    void setFloating(bool floating);
    bool isFloating() const { return m_floating; }
    void setVisible(bool visible) override;
    void setIgnoresMouse(bool ignores);
    bool ignoresMouse() const;
    // Whether the desktop composites translucent windows: then the panel draws soft edges and
    // shadows into its margins and takes the pointer only over `content`; otherwise the panel
    // is shaped to `content` alone.
    bool composites() const { return m_composites; }
    void setContentShape(const QRegion& content);

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // Tab on the active shot cycles through its image and toolbar buttons.
    bool focusNextPrevChild(bool next) override;

private:
    bool commandKey(QKeyEvent* event);

    void applyInputShape();

    QPointer<ShotController> m_owner;
    const bool m_composites;
    QRegion m_content;
    bool m_floating = true;
};

} // namespace vistrel
