#pragma once

#include <QColor>
#include <QPushButton>

namespace vistrel {

// A button that shows a colour and lets the user pick another in the colour dialog.
class ColorWell final : public QPushButton {
    Q_OBJECT

public:
    explicit ColorWell(QColor color = Qt::white, QWidget* parent = nullptr);

    const QColor& color() const { return m_color; }
    void setColor(const QColor& color);

signals:
    // After the user picked a colour.
    void colorChanged();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void choose();

    QColor m_color;
};

} // namespace vistrel
