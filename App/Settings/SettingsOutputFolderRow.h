#pragma once

#include "VistrelKit/ImageOutput/OutputFolderPreferences.h"

#include <QFileDialog>
#include <QObject>
#include <QPointer>

#include <memory>
#include <optional>

class QWidget;

namespace vistrel {

class ChromeLabel;
class ChromeTextButton;

// The default output folder in the settings' capture tab: a row with a button that chooses a
// folder and one that forgets it, and under it a line that names the folder or says why it
// cannot be used, and why the user's last change here failed until the next one succeeds. The
// folder and its checks belong to the output-folder preferences, shared with the shot windows.
// At most one folder dialog is open, as a sheet of the settings window. Main thread only.
class SettingsOutputFolderRow : public QObject {
    Q_OBJECT

public:
    using Failure = OutputFolderPreferences::Failure;

    SettingsOutputFolderRow(std::shared_ptr<OutputFolderPreferences> folders, QObject* parent);

    static QString failureText(Failure failure);

    // The row and the status line, the capture card's last two items.
    QWidget* row() const { return m_row; }
    ChromeLabel* status() const { return m_status; }
    ChromeTextButton* chooseButton() const { return m_choose; }
    ChromeTextButton* resetButton() const { return m_reset; }
    QFileDialog* picker() const { return m_picker; }
    std::optional<Failure> lastFailure() const { return m_failure; }

    void refresh();
    // Opens the folder dialog over `window`; nothing while one is open or without a window.
    void choose(QWidget* window);
    void clear();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void chosen(const std::optional<QUrl>& folder);
    // Shows each line of the status in the label's width, a long path cut in its middle.
    void elideStatus();

    std::shared_ptr<OutputFolderPreferences> m_folders;
    ChromeLabel* m_status;
    ChromeTextButton* m_choose;
    ChromeTextButton* m_reset;
    QWidget* m_row;
    QString m_statusText;
    std::optional<Failure> m_failure;
    QPointer<QFileDialog> m_picker;
};

} // namespace vistrel
