#pragma once

#include "App/Kit/Motion/LayerAnimation.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTransform>

#include <map>
#include <optional>

class QPainter;
class QVariantAnimation;
class QWidget;

namespace vistrel {

// The layer of a widget: model values the widget settles on (transform, background, corner
// radius, border) and explicit animations by key that play over them without changing them,
// as a compositor's layer does. The presented transform and opacity apply to the widget and
// its children while they differ from rest; the widget paints its own background with
// `paintBackground`. Owned by its widget.
class WidgetLayer final : public QObject {
    Q_OBJECT

public:
    explicit WidgetLayer(QWidget* widget);

    QWidget* widget() const;

    QTransform transform() const { return m_transform; }
    void setTransform(const QTransform& transform);
    QColor backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(const QColor& color);
    double cornerRadius() const { return m_cornerRadius; }
    void setCornerRadius(double radius);
    double borderWidth() const { return m_borderWidth; }
    void setBorderWidth(double width);
    QColor borderColor() const { return m_borderColor; }
    void setBorderColor(const QColor& color);

    // Replaces a running animation under the same key.
    void addAnimation(const QString& key, const LayerAnimation& animation);
    void removeAnimation(const QString& key);
    bool hasAnimation(const QString& key) const { return m_animations.contains(key); }
    std::optional<LayerAnimation> animation(const QString& key) const;

    // What is on screen now: the model values under the running animations.
    QTransform presentedTransform() const;
    double presentedOpacity() const;
    QColor presentedBackgroundColor() const;

    // Moves an animation to a moment of its run, as the clock would.
    void seekAnimation(const QString& key, double seconds);

    // Fills the widget's rectangle with the presented background, clipped to the corner
    // radius, and strokes the border inside it.
    void paintBackground(QPainter& painter) const;

private:
    struct Running {
        LayerAnimation animation;
        double elapsed = 0;
        QPointer<QVariantAnimation> driver;
    };

    void presentationChanged();

    QTransform m_transform;
    QColor m_backgroundColor = Qt::transparent;
    double m_cornerRadius = 0;
    double m_borderWidth = 0;
    QColor m_borderColor = Qt::transparent;
    std::map<QString, Running> m_animations;
};

} // namespace vistrel
