// The illustration's layer tree, its desktop, badge and the moment it shows.

#include "App/Setup/SetupCaptureIllustration.h"

#include "App/Kit/Chrome/Chrome.h"
#include "App/Kit/Chrome/ChromeEnvironment.h"
#include "App/Kit/Chrome/ChromeFont.h"
#include "App/Kit/Motion/ShapeLayer.h"
#include "App/Palette/CaptureArrivalEffect.h"
#include "App/Setup/IllustrationDesktopLayer.h"
#include "App/Setup/IllustrationGeometry.h"
#include "App/Setup/IllustrationShotLayer.h"
#include "Platform/Desktop/WindowOcclusion.h"

#include "VistrelKit/Foundation/UserDefaults.h"
#include "VistrelKit/Localisation/L10n.h"
#include "VistrelKit/Selection/SelectionLayerGeometry.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPathStroker>

#include <algorithm>
#include <cmath>

namespace vistrel {

using namespace IllustrationGeometry;

namespace {

QPainterPath roundedInset(QSizeF size, double inset, double radius) {
    QPainterPath path;
    path.addRoundedRect(QRectF(QPointF(), size).adjusted(inset, inset, -inset, -inset), radius,
                        radius);
    return path;
}

} // namespace

SetupCaptureIllustration::SetupCaptureIllustration(QWidget* parent, UserDefaults* preferences)
    : PresentationLayerView(PresentationLayer::Clock(), parent)
    , interfaceInUse([] {
        const QWidgetList windows = QApplication::topLevelWidgets();
        return QGuiApplication::applicationState() == Qt::ApplicationActive ||
               std::any_of(windows.begin(), windows.end(),
                           [](const QWidget* window) { return window->isVisible(); });
    })
    , m_preferences(preferences ? *preferences : UserDefaults::standard()) {
    setFixedHeight(int(sceneSize.height()));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    root().setValue(LayerKey::cornerRadius, 12);
    root().setMasksToBounds(true);
    Chrome::observeAccessibilityChanges(this, [this] { rebuild(); });
    connect(&ChromeEnvironment::shared(), &ChromeEnvironment::appearanceChanged, this,
            [this] { rebuild(); });
    rebuild();
}

SetupCaptureIllustration::~SetupCaptureIllustration() = default;

void SetupCaptureIllustration::rebuild() {
    m_running = false;
    root().removeSublayers();
    const bool dark = ChromeEnvironment::isDark(this);
    const AccessibilityDisplayOptions options = ChromeEnvironment::shared().options();
    const bool contrast = options.increaseContrast;

    m_scene = &root().addSublayer(std::make_unique<PresentationLayer>(QStringLiteral("scene")));
    layoutScene();
    m_scene->addSublayer(std::make_unique<IllustrationDesktopLayer>(
        QStringLiteral("desktop"),
        IllustrationDesktopLayer::Look{dark, contrast, options.reduceTransparency}));

    m_dim = &m_scene->addSublayer(std::make_unique<ShapeLayer>(QStringLiteral("dim")));
    m_dim->setFrame(qtRect(sceneBounds));
    m_dim->setFillColor(white(0, 0.32));
    m_border = &m_scene->addSublayer(std::make_unique<ShapeLayer>(QStringLiteral("border")));
    m_border->setFrame(qtRect(sceneBounds));
    m_border->setStrokeColor(Qt::white);
    m_border->setLineWidth(contrast ? 2 : 0.5);
    m_badge = &m_scene->addSublayer(std::make_unique<PresentationLayer>(QStringLiteral("badge")));
    buildShot(dark, contrast, options.reduceTransparency);
    buildSweep(dark, contrast);
    buildAction();

    QPainterPath cross;
    cross.moveTo(-7.5, 0);
    cross.lineTo(7.5, 0);
    cross.moveTo(0, -7.5);
    cross.lineTo(0, 7.5);
    m_cursorOutline =
        &m_scene->addSublayer(std::make_unique<ShapeLayer>(QStringLiteral("cursorOutline")));
    m_cursorOutline->setStrokeColor(white(0, 0.8));
    m_cursorOutline->setLineWidth(1.5);
    m_cursor = &m_scene->addSublayer(std::make_unique<ShapeLayer>(QStringLiteral("cursor")));
    m_cursor->setStrokeColor(Qt::white);
    m_cursor->setLineWidth(0.5);
    for (ShapeLayer* layer : {m_cursorOutline, m_cursor}) {
        // A layer of no size at the cursor point: the cross lies round its origin.
        layer->setFrame(QRectF());
        layer->setPath(LayerKey::path, cross);
    }

    apply(OnboardingHeroState::state(stillTime, false));
    updatePlayback();
}

void SetupCaptureIllustration::buildShot(bool dark, bool contrast, bool reduceTransparency) {
    const QRectF shotRect = qtRect(OnboardingHeroState::finalSelection);
    const QRectF shotBounds(QPointF(), shotRect.size());
    m_shot = &m_scene->addSublayer(std::make_unique<IllustrationShotLayer>(QStringLiteral("shot")));
    m_shot->setFrame(shotRect);
    m_shot->setValue(LayerKey::cornerRadius, IllustrationShotLayer::cornerRadius);

    m_pixels = &m_shot->addSublayer(std::make_unique<PresentationLayer>(QStringLiteral("pixels")));
    m_pixels->setFrame(shotBounds);
    m_pixels->setValue(LayerKey::cornerRadius, 2);
    m_pixels->setMasksToBounds(true);
    // A second desktop moved so that the shot shows exactly what lies under it.
    auto copy = std::make_unique<IllustrationDesktopLayer>(
        QStringLiteral("pixels.desktop"),
        IllustrationDesktopLayer::Look{dark, contrast, reduceTransparency});
    copy->setFrame(QRectF(-shotRect.topLeft(), sceneSize));
    m_pixels->addSublayer(std::move(copy));
    m_flash = &m_pixels->addSublayer(std::make_unique<PresentationLayer>(QStringLiteral("flash")));
    m_flash->setFrame(shotBounds);
    m_flash->setBackground(Qt::white);

    m_shotEdge = &m_shot->addSublayer(std::make_unique<ShapeLayer>(QStringLiteral("shotEdge")));
    m_shotEdge->setFrame(shotBounds);
    const double edgeWidth = contrast ? 1 : 0.5;
    m_shotEdge->setLineWidth(edgeWidth);
    m_shotEdge->setPath(LayerKey::path, roundedInset(shotRect.size(), edgeWidth / 2, 2));
    m_shotEdge->setStrokeColor(white(dark ? 1 : 0, contrast ? 0.65 : (dark ? 0.18 : 0.12)));
}

void SetupCaptureIllustration::buildSweep(bool dark, bool contrast) {
    const QRectF shotRect = qtRect(OnboardingHeroState::finalSelection);
    m_sweepViewport =
        &m_scene->addSublayer(std::make_unique<PresentationLayer>(QStringLiteral("sweepViewport")));
    m_sweepViewport->setFrame(shotRect);
    // Only a thin outline of the shot lets the beam through.
    QPainterPathStroker outline;
    outline.setWidth(contrast ? 2 : 1);
    m_sweepViewport->setMask(outline.createStroke(roundedInset(shotRect.size(), 0.5, 2)));

    const double side = std::hypot(shotRect.width(), shotRect.height()) + 2;
    m_sweep =
        &m_sweepViewport->addSublayer(std::make_unique<PresentationLayer>(QStringLiteral("sweep")));
    m_sweep->setFrame(
        QRectF(shotRect.width() / 2 - side / 2, shotRect.height() / 2 - side / 2, side, side));
    // Any name but "coral" gives the default beam.
    const QString theme =
        m_preferences.string(QStringLiteral("beamTheme")).value_or(QStringLiteral("mint"));
    const QColor beam = CaptureArrivalEffect::beamColor(dark, theme);
    QColor clear = beam;
    clear.setAlphaF(0);
    // A beam 65 degrees wide, brightest at 32.5 degrees.
    m_sweep->setConicStops(
        QGradientStops{{0, clear}, {13.0 / 144, beam}, {13.0 / 72, clear}, {1, clear}});
}

void SetupCaptureIllustration::buildAction() {
    m_action = &m_scene->addSublayer(std::make_unique<PresentationLayer>(QStringLiteral("action")));
    m_action->setFrame(QRectF(183, 24, 58, 17));
    m_action->setValue(LayerKey::cornerRadius, 8.5);
    m_action->setBackground(white(0.1));
    for (const double x : {9, 18, 27, 36, 45}) {
        auto& dot = m_action->addSublayer(std::make_unique<PresentationLayer>());
        dot.setFrame(QRectF(x, 7, 3, 3));
        dot.setValue(LayerKey::cornerRadius, 1.5);
        dot.setBackground(Qt::white);
    }
}

void SetupCaptureIllustration::apply(const OnboardingHeroState& state) {
    m_dim->setPath(LayerKey::path, SelectionLayerGeometry::dimPath(sceneBounds, state.selection));
    QPainterPath outline;
    outline.addRect(qtRect(state.selection));
    m_border->setPath(LayerKey::path, outline);
    for (PresentationLayer* layer : {static_cast<PresentationLayer*>(m_dim),
                                     static_cast<PresentationLayer*>(m_border), m_badge})
        layer->setValue(LayerKey::opacity, state.selectionOpacity);
    BadgeCache cache;
    const BadgeSample badge = badgeSample(state, cache);
    m_badge->setFrame(badge.frame);
    m_badge->setContents(badge.image);
    m_shot->setValue(LayerKey::opacity, state.shotOpacity);
    m_shot->setValue(LayerKey::transform, state.shotScale);
    m_shot->setValue(IllustrationShotLayer::shadowOpacityKey, state.shadowOpacity);
    const bool reduceTransparency = ChromeEnvironment::shared().options().reduceTransparency;
    m_flash->setValue(LayerKey::opacity, reduceTransparency ? 0 : state.flashOpacity);
    m_sweepViewport->setValue(LayerKey::opacity, state.sweepOpacity);
    m_sweep->setValue(LayerKey::rotation, state.sweepAngle);
    m_action->setValue(LayerKey::opacity, state.actionOpacity);
    for (ShapeLayer* layer : {m_cursor, m_cursorOutline}) {
        layer->setValue(LayerKey::positionX, state.cursor.x);
        layer->setValue(LayerKey::positionY, state.cursor.y);
        layer->setValue(LayerKey::opacity, state.cursorOpacity);
    }
}

SetupCaptureIllustration::BadgeSample
SetupCaptureIllustration::badgeSample(const OnboardingHeroState& state, BadgeCache& cache) {
    const PixelSize size = state.measuredSize();
    const QString text = L10n::onboardingHeroSize(size.width, size.height);
    const QFont font = ChromeFont::tabularDigits(8, QFont::Medium);
    const QFontMetricsF metrics(font);
    const double width = std::ceil(metrics.horizontalAdvance(text)) + 12;
    const Point origin = state.badgeOrigin();
    const QRectF frame(origin.x, origin.y, width, 14);
    if (const auto cached = cache.find(text); cached != cache.end())
        return {cached->second, frame};

    const AccessibilityDisplayOptions options = ChromeEnvironment::shared().options();
    QImage image(QSize(int(2 * width), 28), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(2, 2);
        QPainterPath pill;
        pill.addRoundedRect(QRectF(0, 0, width, 14).adjusted(0.25, 0.25, -0.25, -0.25), 4, 4);
        painter.fillPath(pill, white(0.12, options.reduceTransparency ? 1 : 0.94));
        painter.strokePath(pill, QPen(white(1, options.increaseContrast ? 0.65 : 0.16),
                                      options.increaseContrast ? 1 : 0.5));
        painter.setFont(font);
        painter.setPen(white(1, 0.92));
        // Centred vertically: the same from the top as from the bottom.
        painter.drawText(QPointF(6, (14 - metrics.height()) / 2 + metrics.ascent()), text);
    }
    cache.emplace(text, image);
    return {image, frame};
}

void SetupCaptureIllustration::layoutScene() {
    // The scene scales about its centre: placed at the view's centre, it fills the view.
    root().setFrame(QRectF(0, 0, width(), height()));
    m_scene->setValue(LayerKey::width, sceneSize.width());
    m_scene->setValue(LayerKey::height, sceneSize.height());
    m_scene->setValue(LayerKey::positionX, width() / 2.0);
    m_scene->setValue(LayerKey::positionY, height() / 2.0);
    m_scene->setValue(LayerKey::scaleX, width() / sceneSize.width());
    m_scene->setValue(LayerKey::scaleY, height() / sceneSize.height());
}

void SetupCaptureIllustration::resizeEvent(QResizeEvent* event) {
    PresentationLayerView::resizeEvent(event);
    layoutScene();
}

PresentationLayer* SetupCaptureIllustration::layer(const QString& name) const {
    return const_cast<PresentationLayer&>(root()).find(name);
}

std::vector<PresentationLayer*> SetupCaptureIllustration::animatedLayers() const {
    return {m_dim,           m_border, m_badge,  m_shot,   m_flash,
            m_sweepViewport, m_sweep,  m_action, m_cursor, m_cursorOutline};
}

} // namespace vistrel
