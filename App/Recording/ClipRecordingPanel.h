#pragma once

#include <QWidget>

#include <functional>

class QLabel;

namespace vistrel {

class ChromeTextButton;

// The floating bar of an armed or running recording: the phase in one line, pause or resume,
// the primary action (start, stop, or what blocks the recorder) and cancel. A frameless tool
// window above the others that can take the keyboard: Escape cancels.
class ClipRecordingPanel final : public QWidget {
    Q_OBJECT

public:
    static constexpr QSize barSize{540, 56};

    ClipRecordingPanel();

    QLabel* statusLabel() const { return m_status; }
    ChromeTextButton* pauseButton() const { return m_pause; }
    ChromeTextButton* primaryButton() const { return m_primary; }
    ChromeTextButton* cancelButton() const { return m_cancel; }

    void setStatus(const QString& text);
    // Shows and activates the bar at `topLeft` (Qt's global coordinates), the primary button
    // focused.
    void present(QPoint topLeft);
    // Shown again, raised and activated.
    void bringForward();

    std::function<void()> onPrimary;
    std::function<void()> onPause;
    // The cancel button, and Escape.
    std::function<void()> onCancel;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void refreshColors();

    QLabel* m_status;
    ChromeTextButton* m_pause;
    ChromeTextButton* m_primary;
    ChromeTextButton* m_cancel;
};

} // namespace vistrel
