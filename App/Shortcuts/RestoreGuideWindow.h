#pragma once

#include <QString>
#include <QWidget>

#include <optional>

class QPlainTextEdit;

namespace vistrel {

// The restore guide in a window of our own, for desktops with nothing that opens a text file
// (no xdg-open on a bare window manager). Read-only, selectable, closed and kept.
class RestoreGuideWindow final : public QWidget {
    Q_OBJECT

public:
    explicit RestoreGuideWindow(QWidget* parent = nullptr);

    // Shows the guide at `path`; false when it cannot be read.
    bool present(const QString& path);
    QString text() const;

private:
    QPlainTextEdit* m_text;
};

} // namespace vistrel
