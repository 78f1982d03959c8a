#pragma once

#include <QList>
#include <QObject>

class QAction;

namespace vistrel {

// Without a global menu bar the main menu's key equivalents would reach nothing: this gives
// them to every top-level window of the application as it is first shown.
class WindowShortcuts : public QObject {
    Q_OBJECT

public:
    explicit WindowShortcuts(QList<QAction*> actions);
    ~WindowShortcuts() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QList<QAction*> m_actions;
};

} // namespace vistrel
