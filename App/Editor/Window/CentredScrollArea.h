#pragma once

#include <QRectF>
#include <QScrollArea>

#include <optional>

namespace vistrel {

// The editor's scroll view. A canvas smaller than the view sits in its middle. Once a focus
// area is set (the output area, in canvas coordinates), the scroll range of each axis is
// widened from [0, canvas − view] just enough to take the origin that puts the area's centre
// in the middle of the view, so an output near an edge of a larger canvas can still be centred,
// and a canvas smaller than the view is held with the area in the middle.
class CentredScrollArea final : public QScrollArea {
public:
    explicit CentredScrollArea(QWidget* parent = nullptr);

    // Set once the window shows at its real size; never cleared.
    void setFocusRect(const QRectF& focus);
    const std::optional<QRectF>& focusRect() const { return m_focus; }

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    QPoint origin() const;
    // Widens the ranges for the focus area and takes the proposed origin into them.
    void constrain(QPoint proposed);
    void placeWidget();

    std::optional<QRectF> m_focus;
    bool m_constraining = false;
    bool m_again = false;
};

} // namespace vistrel
