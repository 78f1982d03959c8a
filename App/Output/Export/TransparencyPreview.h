#pragma once

#include <QColor>
#include <QWidget>

#include <optional>

namespace vistrel {

// The view behind an export preview: a faint checkerboard where the output stays transparent,
// or the flat colour that will replace transparency.
class TransparencyPreview final : public QWidget {
    Q_OBJECT

public:
    static constexpr int squareSize = 12;

    explicit TransparencyPreview(QWidget* parent = nullptr);

    const std::optional<QColor>& flatColor() const { return m_flatColor; }
    void setFlatColor(std::optional<QColor> color);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::optional<QColor> m_flatColor;
};

} // namespace vistrel
