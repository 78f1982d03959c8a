#pragma once

#include <QColor>
#include <QPushButton>

namespace vistrel {

struct CaptureReadinessPresentation;

// One line summing up whether capturing is ready: a coloured dot and a title, nothing else
// drawn. It is clickable only while the screen-capture permission is missing; its owner points
// it at the permission. Always 200 × 36 points: a longer title is cut at its edge, never
// wrapped.
class CaptureStatusBanner : public QPushButton {
    Q_OBJECT

public:
    explicit CaptureStatusBanner(QWidget* parent = nullptr);

    void update(const CaptureReadinessPresentation& presentation);
    QColor dotColor() const { return m_dotColor; }

    QSize sizeHint() const override { return {200, 36}; }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_dotColor;
};

} // namespace vistrel
