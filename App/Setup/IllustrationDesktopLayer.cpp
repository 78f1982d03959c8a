#include "App/Setup/IllustrationDesktopLayer.h"
#include "App/Setup/IllustrationGeometry.h"

#include "App/Kit/Chrome/ChromeEnvironment.h"
#include "App/Kit/Chrome/SystemColors.h"

#include "VistrelKit/Palette/OnboardingHeroState.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace vistrel {

using namespace IllustrationGeometry;

namespace {

void fillRounded(QPainter& painter, const QRectF& rect, double radius, const QBrush& brush) {
    QPainterPath shape;
    shape.addRoundedRect(rect, radius, radius);
    painter.fillPath(shape, brush);
}

} // namespace

IllustrationDesktopLayer::IllustrationDesktopLayer(const QString& name, Look look)
    : PresentationLayer(name)
    , m_look(look) {
    setFrame(QRectF(QPointF(), sceneSize));
}

QImage IllustrationDesktopLayer::render(QSize pixels) const {
    QImage picture(pixels, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    // Drawn y up, like the scene.
    painter.translate(0, pixels.height());
    painter.scale(pixels.width() / sceneSize.width(), -pixels.height() / sceneSize.height());
    paintDesktop(painter);
    return picture;
}

void IllustrationDesktopLayer::draw(QPainter& painter, const Presented& shown, double) const {
    const QRectF bounds(QPointF(), shown.frame.size());
    const QTransform& world = painter.worldTransform();
    const double pixelRatio = painter.device()->devicePixelRatio();
    const QRectF placed = world.mapRect(bounds);
    const QSize pixels = (placed.size() * pixelRatio).toSize();
    if (pixels.isEmpty())
        return;
    // A shot that scales as it lands would ask for a new picture every frame: one that is
    // nearly the size is stretched instead.
    const bool nearly = std::abs(m_picture.width() - pixels.width()) <= pixels.width() / 8 &&
                        std::abs(m_picture.height() - pixels.height()) <= pixels.height() / 8;
    if (m_picture.isNull() || !nearly) {
        m_picture = render(pixels);
        m_picture.setDevicePixelRatio(pixelRatio);
    }
    painter.save();
    if (!world.isRotating() && m_picture.size() == pixels) {
        // Pixel for pixel: a plain blit, with no transformed sampling.
        painter.resetTransform();
        painter.drawImage(placed.topLeft(), m_picture);
    } else {
        painter.translate(0, bounds.height());
        painter.scale(1, -1);
        painter.drawImage(bounds, m_picture);
    }
    painter.restore();
}

void IllustrationDesktopLayer::paintDesktop(QPainter& painter) const {
    const bool dark = m_look.dark;
    const bool contrast = m_look.increaseContrast;
    QLinearGradient sky(QPointF(0, 0), QPointF(0, sceneSize.height()));
    sky.setColorAt(0, dark ? QColor(31, 36, 43) : QColor(201, 211, 224));
    sky.setColorAt(1, dark ? QColor(42, 48, 56) : QColor(220, 227, 236));
    painter.fillRect(QRectF(QPointF(), sceneSize), sky);

    const Appearance appearance = dark ? Appearance::dark : Appearance::light;
    const QColor dots[] = {SystemColors::red().resolved(appearance),
                           SystemColors::yellow().resolved(appearance),
                           SystemColors::green().resolved(appearance)};
    const QColor lines = dark ? white(1, contrast ? 0.65 : 0.18) : white(0, contrast ? 0.65 : 0.18);
    for (const Rect& window : {OnboardingHeroState::leftWindow, OnboardingHeroState::rightWindow}) {
        const QRectF frame = qtRect(window);
        const double w = frame.width();
        const double h = frame.height();
        painter.save();
        painter.translate(frame.topLeft());
        QPainterPath shape;
        shape.addRoundedRect(QRectF(0, 0, w, h), 6, 6);
        painter.fillPath(shape, dark ? white(0.18) : white(1));
        painter.setClipPath(shape);
        painter.fillRect(QRectF(0, h - 10, w, 10), dark ? white(0.23) : white(0.94));
        for (int index = 0; index < 3; ++index)
            fillRounded(painter, QRectF(6 + 7 * index, h - 10 + 3, 4, 4), 2, dots[index]);
        for (const auto& [top, share] : {std::pair{34.0, 0.65}, {50.0, 0.55}, {66.0, 0.45}})
            fillRounded(painter, QRectF(14, h - top, share * w, 4), 2, lines);
        if (window == OnboardingHeroState::leftWindow) {
            const QRectF tile = qtRect(OnboardingHeroState::imageTile).translated(-frame.topLeft());
            const double alpha = dark && !m_look.reduceTransparency ? 0.9 : 1;
            QColor teal = SystemColors::teal().resolved(appearance);
            QColor indigo = SystemColors::indigo().resolved(appearance);
            teal.setAlphaF(float(alpha));
            indigo.setAlphaF(float(alpha));
            // From the tile's lower left to its upper right: y is up here.
            QLinearGradient image(tile.topLeft(), tile.bottomRight());
            image.setColorAt(0, teal);
            image.setColorAt(1, indigo);
            fillRounded(painter, tile, 4, image);
        }
        painter.setClipping(false);
        painter.strokePath(shape, QPen(dark ? white(1, 0.2) : white(0, 0.12), contrast ? 1 : 0.5));
        painter.restore();
    }
}

} // namespace vistrel
