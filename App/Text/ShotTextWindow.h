#pragma once

#include <QPointer>
#include <QWidget>

namespace vistrel {

class TextController;

// The text window of a shot: a normal titled window. It never closes by itself: the close
// button and Escape go to its controller, which hides it when it may go; while the shot closes
// every input event is dropped.
class ShotTextWindow final : public QWidget {
    Q_OBJECT

public:
    ShotTextWindow();
    ~ShotTextWindow() override;

    QPointer<TextController> textController;

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    bool shotIsClosing() const;
};

} // namespace vistrel
