#pragma once

#include <QMessageBox>
#include <QObject>
#include <QString>

#include <memory>

namespace vistrel {

// Tells the user something outside our windows: a desktop notification, or, where no
// notification service answers, a small window of its own that stays until closed or until
// this object goes.
class DesktopNotice : public QObject {
public:
    DesktopNotice();
    ~DesktopNotice() override;

    void show(const QString& title, const QString& text);

private:
    void showWindow(const QString& title, const QString& text);

    std::unique_ptr<QMessageBox> m_window;
};

} // namespace vistrel
