#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

namespace vistrel {

class ChromeLabel;
class ChromeTextButton;
class StorageStatusSource;

// The storage line of the settings window and the library window: how much the library uses
// against its limit, what the last storage pass moved to the trash or why it failed, and a
// button that asks for a new pass. Keeps nothing of its own: every change of the workspace's
// storage re-reads it. Main thread only.
class StorageStatusView : public QWidget {
    Q_OBJECT

public:
    explicit StorageStatusView(StorageStatusSource& workspace, QWidget* parent = nullptr);

    void updateStatus();
    // The retry button's action: one automatic pass, queued once.
    void refresh();

    ChromeLabel* label() const { return m_label; }
    ChromeTextButton* retry() const { return m_retry; }

    // After every update caused by a change of the workspace's storage.
    std::function<void()> onChange;

private:
    QPointer<StorageStatusSource> m_workspace;
    ChromeLabel* m_label;
    ChromeTextButton* m_retry;
};

} // namespace vistrel
