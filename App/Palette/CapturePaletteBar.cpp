#include "App/Palette/CapturePaletteBar.h"

#include "App/Kit/Chrome/Chrome.h"
#include "App/Kit/Chrome/ChromeEnvironment.h"
#include "App/Kit/Controls/ChromeButton.h"
#include "App/Kit/Controls/ChromeTextButton.h"
#include "App/Kit/Motion/WidgetLayer.h"
#include "App/Kit/Pictures/SymbolImage.h"
#include "App/Palette/CapturePaletteController.h"
#include "App/Palette/CapturePalettePopover.h"
#include "VistrelKit/Localisation/L10n.h"

#include <QEvent>
#include <QPainter>

#include <algorithm>

namespace vistrel {

namespace {

using Mode = CapturePalette::Mode;

// A plain view that shows its layer: the pill and the dividers.
class LayerView final : public QWidget {
public:
    explicit LayerView(QWidget* parent)
        : QWidget(parent)
        , m_layer(new WidgetLayer(this)) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    WidgetLayer& layer() const { return *m_layer; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        m_layer->paintBackground(painter);
    }

private:
    WidgetLayer* m_layer;
};

WidgetLayer& layerOf(QWidget* view) {
    return static_cast<LayerView*>(view)->layer();
}

QString symbol(Mode mode) {
    switch (mode) {
    case Mode::allDisplays:
        return QStringLiteral("rectangle.inset.filled");
    case Mode::window:
        return QStringLiteral("macwindow");
    case Mode::region:
        return QStringLiteral("rectangle.dashed");
    case Mode::scroll:
        return QStringLiteral("arrow.up.and.down.text.horizontal");
    case Mode::recordDisplay:
        return QStringLiteral("record.circle");
    case Mode::recordRegion:
        return QStringLiteral("rectangle.dashed.badge.record");
    }
    return {};
}

bool increasedContrast() {
    return ChromeEnvironment::shared().options().increaseContrast;
}

QColor white(double alpha) {
    QColor color(Qt::white);
    color.setAlphaF(float(alpha));
    return color;
}

const QString selectionKey = QStringLiteral("paletteSelection");
const QString entryKey = QStringLiteral("paletteEntry");

} // namespace

QString CapturePaletteBar::label(Mode mode) {
    switch (mode) {
    case Mode::allDisplays:
        return L10n::paletteScreen();
    case Mode::window:
        return L10n::paletteWindow();
    case Mode::region:
        return L10n::paletteRegion();
    case Mode::scroll:
        return L10n::paletteScroll();
    case Mode::recordDisplay:
        return L10n::capturePaletteRecordDisplay();
    case Mode::recordRegion:
        return L10n::capturePaletteRecordRegion();
    }
    return {};
}

CapturePaletteBar::CapturePaletteBar(CapturePaletteController* controller,
                                     std::function<void()> commit, QWidget* parent)
    : ChromeSurfaceView(Kind::floatingBar, parent)
    , shouldAnimateEntry([](const QWidget* view) { return Chrome::shouldAnimate(view); })
    , m_controller(controller)
    , m_commit(std::move(commit))
    , m_pill(new LayerView(this))
    , m_options(new ChromeTextButton(L10n::paletteOptions(), this))
    , m_primary(new ChromeTextButton(QString(), this))
    , m_close(new ChromeButton(QStringLiteral("xmark"), L10n::cancel(), this)) {
    resize(500, 52);
    surfaceLayer().setCornerRadius(14);
    layerOf(m_pill).setCornerRadius(8);

    m_close->setFixedSize(36, 36);
    connect(m_close, &QAbstractButton::clicked, this, [this] { cancelClicked(); });

    double x = 8;
    for (std::size_t index = 0; index < barModes.size(); ++index) {
        const Mode mode = barModes[index];
        if (CapturePalette::isRecording(mode) &&
            !CapturePalette::isRecording(barModes[index - 1])) {
            addDivider(x);
            x += 13;
        }
        auto* button = new ChromeButton(symbol(mode), label(mode), this);
        button->setGlyphSize(18);
        button->setGeometry(int(x), 8, 36, 36);
        button->setObjectName(QStringLiteral("palette.mode.") +
                              QString::fromLatin1(rawValue(mode).data()));
        connect(button, &QAbstractButton::clicked, this, [this, index] { selectMode(int(index)); });
        m_buttons.push_back(button);
        x += 38;
    }
    addDivider(x);
    x += 13;

    m_options->setToolTip(L10n::paletteOptions());
    m_options->setAccessibleName(L10n::paletteOptions());
    m_options->setGeometry(int(x), 8, m_options->sizeHint().width(), 36);
    connect(m_options, &QAbstractButton::clicked, this, [this] { openOptions(); });

    m_primary->setEmphasized(true);
    m_primary->setObjectName(QStringLiteral("palette.execute"));
    m_primary->setGeometry(m_options->geometry().right() + 1 + 6, 8, 82, 36);
    connect(m_primary, &QAbstractButton::clicked, this, [this] {
        if (m_commit)
            m_commit();
    });

    const int primaryRight = m_primary->geometry().right() + 1;
    addDivider(primaryRight);
    m_close->move(primaryRight + 13, 8);
    resize(m_close->geometry().right() + 1 + 8, 52);

    Chrome::observeAccessibilityChanges(this, [this] { refresh(false); });
    refresh(false);
}

CapturePaletteBar::~CapturePaletteBar() {
    // Going with the bar is no dismissal to report.
    if (m_popover)
        m_popover->disconnect(this);
}

void CapturePaletteBar::addDivider(double x) {
    auto* divider = new LayerView(this);
    divider->setGeometry(int(x + 5), 16, 1, 20);
    m_dividers.push_back(divider);
}

void CapturePaletteBar::refresh(bool animated) {
    if (m_buttons.empty() || !m_controller)
        return;
    const Mode mode = m_controller->model().configuration().mode;
    const auto selected =
        std::size_t(std::find(barModes.begin(), barModes.end(), mode) - barModes.begin());
    const bool contrast = increasedContrast();
    const QPoint shownAt =
        m_pill->pos() + layerOf(m_pill).presentedTransform().map(QPointF()).toPoint();

    surfaceLayer().setCornerRadius(14);
    for (QWidget* divider : m_dividers)
        layerOf(divider).setBackgroundColor(white(contrast ? 0.5 : 0.12));
    WidgetLayer& pill = layerOf(m_pill);
    m_pill->setGeometry(m_buttons[selected]->geometry());
    m_pill->lower();
    pill.setBackgroundColor(white(contrast ? 0.3 : 0.16));
    pill.setBorderWidth(contrast ? 1 : 0);
    pill.setBorderColor(contrast ? white(1) : QColor(Qt::transparent));
    for (std::size_t index = 0; index < m_buttons.size(); ++index) {
        m_buttons[index]->setSelected(index == selected);
        m_buttons[index]->setEnabled(m_controller->offersMode(barModes[index]));
    }

    const bool recording = CapturePalette::isRecording(mode);
    const QString title = recording ? L10n::paletteRecord() : L10n::capturePaletteCapture();
    m_primary->setText(title);
    m_primary->setToolTip(title);
    m_primary->setAccessibleName(title);
    m_primary->setLeadingDotColor(recording ? std::optional<QColor>(QColor(255, 59, 48))
                                            : std::nullopt);
    m_primary->update();

    const QPoint offset = shownAt - m_pill->pos();
    if (animated && Chrome::shouldAnimate(this) && !offset.isNull()) {
        LayerAnimation spring;
        spring.duration = 0.28;
        spring.timing = LayerTiming::spring(1, 520, 46);
        spring.transform = {QTransform::fromTranslate(offset.x(), offset.y()), QTransform()};
        pill.addAnimation(selectionKey, spring);
    } else {
        pill.removeAnimation(selectionKey);
        surfaceLayer().removeAnimation(entryKey);
    }
}

void CapturePaletteBar::enter() {
    if (m_entryStarted)
        return;
    m_entryStarted = true;
    if (!shouldAnimateEntry || !shouldAnimateEntry(this))
        return;
    LayerAnimation entry;
    entry.duration = 0.2;
    entry.timing = LayerTiming::easeOut();
    // Rising 10 points into place (screen y up; the widget's y runs down).
    entry.transform = {QTransform::fromTranslate(0, 10), QTransform()};
    entry.opacity = {0.0, 1.0};
    surfaceLayer().addAnimation(entryKey, entry);
    ++m_entryAnimationAdditions;
}

std::vector<CapturePaletteBar::HoverControl> CapturePaletteBar::hoverControls() const {
    std::vector<HoverControl> controls;
    for (std::size_t index = 0; index < m_buttons.size(); ++index)
        controls.push_back({m_buttons[index], label(barModes[index]), std::nullopt});
    controls.push_back({m_options, L10n::paletteOptions(), std::nullopt});
    controls.push_back({m_primary, m_primary->text(), L10n::overlayKeyReturn()});
    controls.push_back({m_close, L10n::cancel(), L10n::overlayKeyEscape()});
    return controls;
}

void CapturePaletteBar::selectMode(int tag) {
    if (!m_controller || tag < 0 || tag >= int(barModes.size()))
        return;
    CapturePalette::Configuration configuration = m_controller->model().configuration();
    configuration.mode = barModes[std::size_t(tag)];
    if (!CapturePalette::isRecording(configuration.mode))
        configuration.microphone = false;
    closeOptions();
    m_controller->configure(configuration);
}

void CapturePaletteBar::cancelClicked() {
    if (m_controller && m_controller->dismissPending() && m_controller->onCancel)
        m_controller->onCancel();
}

void CapturePaletteBar::changeEvent(QEvent* event) {
    ChromeSurfaceView::changeEvent(event);
    if (event->type() == QEvent::ParentChange || event->type() == QEvent::PaletteChange)
        refresh(false);
}

} // namespace vistrel
