#pragma once

#include "App/Kit/Motion/PresentationLayerView.h"
#include "App/Setup/IllustrationGeometry.h"

#include "Platform/PlatformError.h"
#include "VistrelKit/Palette/OnboardingHeroState.h"
#include "VistrelKit/Runtime/Result.h"

#include <QImage>
#include <QPointer>

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace vistrel {

class IllustrationShotLayer;
class ShapeLayer;
class UserDefaults;
class WindowOcclusion;

// The animated picture of a capture at the top of the setup window: a synthetic desktop with
// two windows, a crosshair dragging a selection (the outside dimmed, a white outline, a size
// badge), the selection becoming a floating shot with a white flash, a beam running once round
// the shot's edge and a small action bar under it. The whole 5.2-second loop is one pure
// timeline (OnboardingHeroState) sampled 60 times a second into one keyframe animation per
// animated property, all begun at one instant and repeated for ever. It plays only while
// somebody can see it (the window shown, exposed and not minimised, the view not hidden, motion
// not reduced); otherwise it rests on the still frame at 3.5 s. The scene is drawn in a fixed
// 440 × 176 point space (y up) stretched to the view, which is 176 points high. Main thread only.
class SetupCaptureIllustration : public PresentationLayerView {
    Q_OBJECT

public:
    static constexpr QSizeF sceneSize = IllustrationGeometry::sceneSize;
    static constexpr int sampleCount = 313; // 0 to 5.2 s at 60 a second
    static constexpr double duration = OnboardingHeroState::loopDuration;
    static constexpr double stillTime = 3.5;
    static const QString frozenMethod;

    // One animated property: its layer, the key path it animates and one value per sample,
    // as the kit's keyframe animations (two for a point or a size), not yet begun.
    struct Track {
        PresentationLayer* layer = nullptr;
        QString keyPath;
        std::vector<PresentationAnimation> animations;

        std::size_t valueCount() const;
    };

    struct BadgeSample {
        QImage image;
        QRectF frame; // in scene space
    };
    using BadgeCache = std::map<QString, QImage>;

    struct FrozenFrame {
        PresentationLayer* layer = nullptr;
        QString method;
    };

    // `preferences` holds "beamTheme"; production: the user's.
    explicit SetupCaptureIllustration(QWidget* parent = nullptr,
                                      UserDefaults* preferences = nullptr);
    ~SetupCaptureIllustration() override;

    // The layer tree for the current appearance and accessibility options; ends showing the
    // still frame and with `updatePlayback()`.
    void rebuild();
    // Puts one moment onto the model layers.
    void apply(const OnboardingHeroState& state);
    // Starts or stops the loop by whether somebody can see it; an attached loop is never
    // restarted.
    void updatePlayback();
    std::vector<Track> animationTracks(const std::vector<OnboardingHeroState>& samples);
    // The model layers at one moment of the timeline, no animation attached, for pictures of
    // a hidden run; refused while the application is active or shows a window.
    Result<FrozenFrame, PlatformError> frozenLayerForSnapshot(double time);

    static BadgeSample badgeSample(const OnboardingHeroState& state, BadgeCache& cache);

    // Whether the application is active or shows a window, which refuses frozen frames;
    // production asks Qt.
    std::function<bool()> interfaceInUse;

    bool isRunning() const { return m_running; }
    PresentationLayer& scene() const { return *m_scene; }
    // The layers the loop animates, in order.
    std::vector<PresentationLayer*> animatedLayers() const;
    PresentationLayer* layer(const QString& name) const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void layoutScene();
    void watchWindow();
    bool mayPlay() const;
    void startLoop();
    void stopLoop();
    void buildShot(bool dark, bool contrast, bool reduceTransparency);
    void buildSweep(bool dark, bool contrast);
    void buildAction();

    UserDefaults& m_preferences;
    PresentationLayer* m_scene = nullptr;
    ShapeLayer* m_dim = nullptr;
    ShapeLayer* m_border = nullptr;
    ShapeLayer* m_cursor = nullptr;
    ShapeLayer* m_cursorOutline = nullptr;
    IllustrationShotLayer* m_shot = nullptr;
    PresentationLayer* m_pixels = nullptr;
    PresentationLayer* m_flash = nullptr;
    PresentationLayer* m_action = nullptr;
    PresentationLayer* m_badge = nullptr;
    ShapeLayer* m_shotEdge = nullptr;
    PresentationLayer* m_sweep = nullptr;
    PresentationLayer* m_sweepViewport = nullptr;
    QPointer<QWidget> m_watchedWindow;
    std::unique_ptr<WindowOcclusion> m_occlusion;
    bool m_running = false;
};

} // namespace vistrel
