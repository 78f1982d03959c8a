#pragma once

#include <QRectF>
#include <QWidget>

namespace vistrel {

class WidgetLayer;

// The fill, border and top highlight of floating bars, context panels and dividers. Its look
// follows the appearance, the backing scale and the accessibility options; subclasses (the
// palette bar, the shot toolbar) add their content on top.
class ChromeSurfaceView : public QWidget {
    Q_OBJECT

public:
    enum class Kind { floatingBar, context, divider };

    explicit ChromeSurfaceView(Kind kind, QWidget* parent = nullptr);

    Kind kind() const { return m_kind; }

    // Whether a context surface has a hairline border and top highlight; floating bars always
    // have them and dividers never.
    bool drawsBorder() const { return m_drawsBorder; }
    void setDrawsBorder(bool drawsBorder);

    WidgetLayer& surfaceLayer() const { return *m_layer; }
    // The one-point highlight along the top edge, inset one point from each side; empty when
    // it does not show.
    QRectF rimRect() const;
    QColor rimColor() const { return m_rimColor; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void refreshAppearance();
    bool showsRim() const;

    const Kind m_kind;
    bool m_drawsBorder = false;
    WidgetLayer* m_layer;
    QColor m_rimColor;
    bool m_rimVisible = false;
    QMetaObject::Connection m_screenConnection;
};

} // namespace vistrel
