#pragma once

#include "VistrelKit/Foundation/Point.h"

#include <QAbstractButton>
#include <QPointer>
#include <QWidget>
#include <vector>

namespace vistrel {

class ShotController;

// A toolbar button that draws its own small glyph, named like the symbol it stands for.
class ShotToolbarButton : public QAbstractButton {
    Q_OBJECT

public:
    ShotToolbarButton(const QString& symbol, const QString& label, double glyphSize,
                      QWidget* parent);

    const QString& symbol() const { return m_symbol; }
    QSize sizeHint() const override;
    void showSuccess();

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QString m_symbol;
    double m_glyphSize;
    bool m_hovered = false;
    bool m_showsSuccess = false;
    qint64 m_successGeneration = 0;
};

// The floating toolbar under a shot: copy, save or drag, save menu | edit, crop, text |
// pins, more, close. Dragging its background moves the window unless the frame is locked.
class ShotToolbarView : public QWidget {
    Q_OBJECT

public:
    static constexpr int height = 40;

    ShotToolbarView(ShotController& owner, QWidget* parent);

    const std::vector<ShotToolbarButton*>& buttons() const { return m_buttons; }
    ShotToolbarButton* button(const QString& symbol) const;
    int preferredWidth() const;

signals:
    // A drag from the drag button: the image goes out from `button`.
    void exportDragRequested(QWidget* button);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ShotToolbarButton* addButton(const QString& symbol, const QString& label, double glyphSize);
    void addDivider();

    QPointer<ShotController> m_owner;
    std::vector<ShotToolbarButton*> m_buttons;
    int m_dividers = 0;
    std::optional<QPointF> m_moveStart; // Qt global position of the press
    Point m_moveOrigin;                 // the panel's origin then, screen points
    bool m_moved = false;
    std::optional<QPointF> m_dragButtonDown;
};

} // namespace vistrel
