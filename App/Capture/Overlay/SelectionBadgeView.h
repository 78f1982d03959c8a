#pragma once

#include "App/Capture/Overlay/SelectionAppearance.h"

#include "VistrelKit/Foundation/Rect.h"

#include <QColor>
#include <QFont>
#include <QWidget>

namespace vistrel {

// A small dark label over the overlay: the selection size, the help text or a hover label.
// It never takes the pointer. Its frame is its rectangle grown by one point on every side.
class SelectionBadgeView : public QWidget {
    Q_OBJECT

public:
    // One run of text in one colour; a badge shows one or more runs on a line, or one wrapped
    // run.
    struct Run {
        QString text;
        QFont font;
        QColor color;
        bool operator==(const Run&) const = default;
    };
    struct Content {
        QList<Run> runs;
        // Where the text goes, in the rectangle's own space (y downward).
        QRectF textRect;
        double scale = 1;
        // One line at the text rectangle's origin; else wrapped and centred inside it.
        bool pointText = true;
        bool operator==(const Content&) const = default;
    };

    explicit SelectionBadgeView(SelectionAppearance appearance, QWidget* parent = nullptr);

    double cornerRadius() const { return m_cornerRadius; }
    void setCornerRadius(double radius) { m_cornerRadius = radius; }

    // Shows the badge at `rect` (the parent's widget space); repaints only when the content or
    // the size changed: moving a badge does not redraw it. True when it repainted.
    bool apply(const Content& content, const QRectF& rect);
    const Content& content() const { return m_content; }
    // The single-line size of the runs.
    static QSizeF measure(const QList<Run>& runs);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    SelectionAppearance m_appearance;
    Content m_content;
    double m_cornerRadius = 5;
    bool m_reduceTransparency = false;
    bool m_increaseContrast = false;
};

} // namespace vistrel
