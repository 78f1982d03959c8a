#include "App/Kit/Chrome/ChromeWindowShape.h"

#include "App/Kit/Chrome/ChromeEnvironment.h"

#include <QEvent>
#include <QPainterPath>
#include <QRegion>
#include <QWidget>

namespace vistrel::ChromeWindowShape {

namespace {

class RoundedMask final : public QObject {
public:
    RoundedMask(QWidget* window, double radius)
        : QObject(window)
        , m_window(window)
        , m_radius(radius) {
        window->installEventFilter(this);
        apply();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == m_window &&
            (event->type() == QEvent::Resize || event->type() == QEvent::Show))
            apply();
        return QObject::eventFilter(watched, event);
    }

private:
    void apply() {
        if (ChromeEnvironment::shared().composites()) {
            m_window->clearMask();
            return;
        }
        QPainterPath path;
        path.addRoundedRect(QRectF(m_window->rect()), m_radius, m_radius);
        m_window->setMask(QRegion(path.toFillPolygon().toPolygon()));
    }

    QWidget* m_window;
    double m_radius;
};

} // namespace

void round(QWidget* window, double radius) {
    new RoundedMask(window, radius);
}

} // namespace vistrel::ChromeWindowShape
