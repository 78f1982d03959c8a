#pragma once

#include <QPointer>
#include <QWidget>

class QScreen;

namespace vistrel {

class SelectionView;

// The borderless window of one display's overlay: frameless, override-redirect, above every
// other window, over the whole display. While it is the key window it holds the keyboard grab,
// so keys reach the overlay whatever the window manager thinks has the focus. The pointer is
// never confined: moving onto another display's panel activates that overlay instead.
// Made once per display and kept for later captures; each capture gives it a new view.
class SelectionPanel : public QWidget {
    Q_OBJECT

public:
    explicit SelectionPanel(QScreen* screen);
    ~SelectionPanel() override;

    // Covers the screen's geometry.
    void setScreenFrame(QScreen* screen);

    // The panel takes the view as its child, over the whole panel; a view set before is deleted.
    void setContentView(SelectionView* view);
    SelectionView* contentView() const;
    // Detaches and deletes the content view.
    void removeContentView();

    void orderFront();
    // Shown, raised, focused and holding the keyboard.
    void makeKeyAndOrderFront();
    // Hidden; gives the keyboard back.
    void orderOut();
    bool isKeyWindow() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    bool event(QEvent* event) override;

private:
    void windowDidBecomeKey();

    QPointer<SelectionView> m_view;
    bool m_key = false;
};

} // namespace vistrel
