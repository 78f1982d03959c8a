#pragma once

#include <QWidget>

namespace vistrel {

// The transient window of the palette's options: it shows one content view above its anchor
// (below when there is no room) and closes when the user clicks outside it; that click goes no
// further, so a click on the button that opened it only closes it.
class CapturePalettePopover final : public QWidget {
    Q_OBJECT

public:
    CapturePalettePopover();

    QWidget* content() const { return m_content; }
    // Replaces the content and takes its size.
    void setContent(QWidget* content);
    void showAbove(const QWidget* anchor);

signals:
    // It went away by itself: a click outside it.
    void dismissed();

protected:
    void hideEvent(QHideEvent* event) override;

private:
    QWidget* m_content = nullptr;
};

} // namespace vistrel
