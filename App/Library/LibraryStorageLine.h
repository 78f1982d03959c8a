#pragma once

#include "App/Kit/Chrome/ChromeColor.h"

#include <QWidget>

#include <functional>

namespace vistrel {

class ChromeTextButton;
class RecentElidedLabel;
class RecentWorkspace;

// The red of the library window's failure texts.
const ChromeColor& libraryFailureColor();

// The storage line under the library's list: the last storage pass's failure and a button that
// runs the pass again; empty and hidden while storage is healthy. After each change of the
// workspace's storage state it updates itself, then calls `onChange`.
class LibraryStorageLine : public QWidget {
    Q_OBJECT

public:
    explicit LibraryStorageLine(RecentWorkspace& workspace, QWidget* parent = nullptr);

    QString text() const;

    std::function<void()> onChange;

private:
    void refresh();

    RecentWorkspace& m_workspace;
    RecentElidedLabel* m_text;
    ChromeTextButton* m_retry;
};

} // namespace vistrel
