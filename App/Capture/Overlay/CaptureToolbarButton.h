#pragma once

#include <QAbstractButton>

namespace vistrel {

// One icon button of the overlay toolbar, drawn as a vector glyph on the dark bar.
class CaptureToolbarButton : public QAbstractButton {
    Q_OBJECT

public:
    enum class Glyph { region, window, display, recording, help, close };

    CaptureToolbarButton(Glyph glyph, const QString& label, QWidget* parent = nullptr);

    Glyph glyph() const { return m_glyph; }
    // On: drawn with the bar's selection fill. Repaints only on a change.
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);
    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }

    QSize sizeHint() const override { return {34, 34}; }

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void drawGlyph(QPainter& painter, const QRectF& box) const;

    Glyph m_glyph;
    bool m_selected = false;
    bool m_hovered = false;
    int m_tag = -1;
};

} // namespace vistrel
