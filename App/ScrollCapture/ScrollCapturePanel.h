#pragma once

#include <QWidget>

#include <functional>

class QLabel;

namespace vistrel {

class ChromeTextButton;

// The small bar of a running scrolling capture: how large the image has grown, a hint, Done
// and Cancel. It never takes the focus from the application being scrolled: it is shown
// without activation and refuses the input focus, so a click on a button leaves the focus
// where it was. Escape reaches it only while it holds the focus anyway, and cancels.
class ScrollCapturePanel final : public QWidget {
    Q_OBJECT

public:
    static constexpr QSize barSize{540, 70};

    ScrollCapturePanel();

    void setProgressText(const QString& text);
    void setFinishEnabled(bool enabled);
    void setCancelEnabled(bool enabled);

    // Brings the bar to the front at `topLeft` (Qt's global coordinates) without activating
    // this application.
    void present(QPoint topLeft);

    QLabel* progressLabel() const { return m_progress; }
    ChromeTextButton* finishButton() const { return m_finish; }
    ChromeTextButton* cancelButton() const { return m_cancel; }

    // Done, and Cancel or Escape.
    std::function<void()> onFinish;
    std::function<void()> onCancel;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void refreshColors();

    QLabel* m_progress;
    QLabel* m_hint;
    ChromeTextButton* m_finish;
    ChromeTextButton* m_cancel;
};

} // namespace vistrel
