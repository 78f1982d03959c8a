#pragma once

#include <QColor>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <optional>

class QPainter;

namespace vistrel {

// A named interface symbol, drawn from vectors at the destination's resolution in one tint.
// The names are those the windows ask for ("checkmark", "doc.on.doc", "xmark", ...); a name
// without a drawing has no symbol, and the control then shows none.
class SymbolImage {
public:
    static std::optional<SymbolImage> named(const QString& name);

    const QString& name() const { return m_name; }
    // The symbol's size at a point size, as a glyph of that size is laid out.
    QSizeF size(double pointSize) const;
    // Draws the symbol filling `rect` in `color`.
    void paint(QPainter& painter, const QRectF& rect, const QColor& color) const;

    friend bool operator==(const SymbolImage& a, const SymbolImage& b) {
        return a.m_name == b.m_name;
    }

private:
    explicit SymbolImage(QString name, int index);

    QString m_name;
    int m_index;
};

} // namespace vistrel
