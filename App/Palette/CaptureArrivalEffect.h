#pragma once

#include "VistrelKit/Palette/CaptureArrivalEligibility.h"
#include "VistrelKit/Runtime/MainExecutor.h"
#include "VistrelKit/Runtime/TaskHandle.h"
#include "VistrelKit/Runtime/TaskScope.h"

#include <QColor>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>

class QWindow;

namespace vistrel {

class Clock;

class PresentationLayer;
class PresentationLayerView;
class UserDefaults;

// Greets a new shot once: the image springs from 96.5 % to full size, a white flash over it
// fades, and in the default style a beam of light runs once round its outline. Laid over the
// shot image (its bounds are the image's); it plays at most once per presentation, only within
// 0.6 s of its beginning and only while the window is really visible. Anything that changes its
// size, window, appearance or the accessibility options ends it at once.
class CaptureArrivalEffect final : public QWidget {
    Q_OBJECT

public:
    // The conditions a running effect was started under.
    struct Presentation {
        QSize bounds;
        double scale = 2;
        bool dark = false;
        QString theme;
        QString style;
        bool contrast = false;
        bool reduceMotion = false;
        bool reduceTransparency = false;

        bool operator==(const Presentation&) const = default;
    };

    // `clock` times the eligibility and the effect; production: the continuous clock.
    // `preferences` holds "arrivalEffectStyle" and "beamTheme"; production: the user's.
    explicit CaptureArrivalEffect(QWidget* parent = nullptr, Clock* clock = nullptr,
                                  UserDefaults* preferences = nullptr);
    ~CaptureArrivalEffect() override;

    static QColor beamColor(bool dark, const QString& theme);
    // The border (masked to the frame's outline) and the beam inside it, without animations.
    static std::pair<std::unique_ptr<PresentationLayer>, PresentationLayer*>
    sweepLayers(QSizeF bounds, const QColor& color);

    // The layer of the shot image: its "transform" (a scale about its centre) springs.
    QPointer<PresentationLayer> imageLayer;
    // The frame's ring plays its part of the arrival, in the given style, and ends with it.
    std::function<void(std::string_view style)> frameArrival;
    std::function<void()> frameArrivalEnded;
    std::function<void()> onVisibilityChange;

    void beginCapturePresentation();
    void play(bool previewReady, bool onScreen, bool reduceMotion, bool reduceTransparency);
    void stop();
    void refreshPresentation();

    bool isRunning() const { return m_isRunning; }
    CaptureArrivalEligibility& eligibility() { return m_eligibility; }
    PresentationLayerView* layers() const { return m_view; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Presentation currentPresentation(bool reduceMotion, bool reduceTransparency) const;
    double now() const;
    void addSnap(bool reduceTransparency, bool contrast);
    void removeFlash();
    void addSweep(const Presentation& presentation, double peak, double start);
    void watchWindow();
    Task<void> expire(double deadline);
    Task<void> complete(double start, double hold);

    Clock& m_clock;
    UserDefaults& m_preferences;
    CaptureArrivalEligibility m_eligibility;
    std::optional<TaskHandle<void>> m_eligibilityExpiry;
    bool m_isRunning = false;
    PresentationLayerView* m_view;
    QPointer<PresentationLayer> m_animatedImageLayer;
    // The white flash on the image layer, while it shows.
    QPointer<PresentationLayer> m_flash;
    std::optional<TaskHandle<void>> m_completion;
    std::optional<Presentation> m_presentation;
    QPointer<QWindow> m_watchedWindow;
    TaskScope m_tasks{MainExecutor::shared()};
};

} // namespace vistrel
