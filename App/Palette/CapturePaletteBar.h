#pragma once

#include "App/Kit/Chrome/ChromeSurfaceView.h"
#include "VistrelKit/Palette/CapturePalette.h"

#include <QPointer>
#include <QString>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QWidget;

namespace vistrel {

class ChromeButton;
class ChromeTextButton;
class CapturePaletteController;
class CapturePalettePopover;

// The floating bar of the capture palette: six mode buttons over a sliding pill, the options
// button with its popover, the primary button that confirms and a close button. Every change
// goes through the controller, which validates, stores and refreshes every bar. Made only by
// `CapturePaletteController::makeBar`; the selection overlay hosts it.
class CapturePaletteBar final : public ChromeSurfaceView {
    Q_OBJECT

public:
    // The modes in bar order, which differs from the model's order.
    static constexpr std::array<CapturePalette::Mode, 6> barModes = {
        CapturePalette::Mode::allDisplays,   CapturePalette::Mode::window,
        CapturePalette::Mode::region,        CapturePalette::Mode::scroll,
        CapturePalette::Mode::recordDisplay, CapturePalette::Mode::recordRegion};
    static QString label(CapturePalette::Mode mode);

    struct HoverControl {
        QWidget* control = nullptr;
        QString label;
        std::optional<QString> keyHint;
    };

    CapturePaletteBar(CapturePaletteController* controller, std::function<void()> commit,
                      QWidget* parent = nullptr);
    ~CapturePaletteBar() override;

    // Brings the bar in line with the controller's configuration.
    void refresh(bool animated);
    // The one-time entry animation.
    void enter();
    std::vector<HoverControl> hoverControls() const;

    // The options popover.
    void openOptions();
    void closeOptions();
    bool ownsOptionsWindow(const QWidget* window) const;
    // A point in `view`'s coordinates.
    bool optionsContain(QPointF point, const QWidget* view) const;
    CapturePalettePopover* popover() const { return m_popover.get(); }

    // Told whenever the options popover opens or closes; set by the host.
    std::function<void()> chromeChanged;
    // Decides whether `enter()` animates. Production: `Chrome::shouldAnimate`.
    std::function<bool(const QWidget*)> shouldAnimateEntry;
    int entryAnimationAdditions() const { return m_entryAnimationAdditions; }

    const std::vector<ChromeButton*>& modeButtons() const { return m_buttons; }
    QWidget* pill() const { return m_pill; }
    const std::vector<QWidget*>& dividers() const { return m_dividers; }
    ChromeTextButton* optionsButton() const { return m_options; }
    ChromeTextButton* primaryButton() const { return m_primary; }
    ChromeButton* closeButton() const { return m_close; }

private:
    void selectMode(int tag);
    void cancelClicked();
    void optionChanged(int control, std::int64_t value);
    void addDivider(double x);
    void changeEvent(QEvent* event) override;

    QPointer<CapturePaletteController> m_controller;
    std::function<void()> m_commit;
    std::vector<ChromeButton*> m_buttons;
    QWidget* m_pill;
    ChromeTextButton* m_options;
    ChromeTextButton* m_primary;
    std::unique_ptr<CapturePalettePopover> m_popover;
    ChromeButton* m_close;
    std::unique_ptr<QObject> m_optionsKeyMonitor;
    std::vector<QWidget*> m_dividers;
    bool m_entryStarted = false;
    int m_entryAnimationAdditions = 0;
};

} // namespace vistrel
