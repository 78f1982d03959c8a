#pragma once

#include <QColor>
#include <QIcon>
#include <QRectF>
#include <QString>

#include <functional>
#include <memory>

class QPainter;

namespace vistrel {

// A small vector picture of the interface (a symbol, a tool glyph), drawn on demand at the
// destination's resolution in one tint, like a template image.
class Glyph {
public:
    // Draws in a `box` × `box` space, y down, with the painter's pen colour as the tint.
    using Drawing = std::function<void(QPainter& painter, const QColor& tint)>;

    Glyph(QString name, double box, Drawing drawing);

    // The symbol's name or, for a tool glyph, the tool's localised name.
    const QString& name() const { return m_name; }
    double box() const { return m_box; }

    void paint(QPainter& painter, const QRectF& rect, const QColor& tint) const;
    // An icon for item views and menus, tinted with `tint`; disabled at lower opacity.
    QIcon icon(const QColor& tint) const;

    friend bool operator==(const Glyph& a, const Glyph& b) { return a.m_name == b.m_name; }

private:
    QString m_name;
    double m_box;
    std::shared_ptr<const Drawing> m_drawing;
};

} // namespace vistrel
