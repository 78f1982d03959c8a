#include "App/Capture/Overlay/SelectionView.h"

#include <QPainter>

#include <cmath>

namespace vistrel {

struct SelectionView::State {
    QImage image;
    Rect displayFrame;
    double displayScale = 1;
    PixelSize displayPixelSize;
    CaptureMode mode = CaptureMode::region;
    std::vector<SelectionWindow> windows;
    double primaryHeight = 0;
    Environment environment;
    Callbacks callbacks;
    bool clipsAllowed = false;
    bool regionOnly = false;
    bool isClip = false;
    bool cancelled = false;
    bool active = true;
    bool wantsImage = false;
    bool excludesWindowShadow = false;
    std::optional<SelectionRegionPreset> regionPreset;
    std::function<PixelSize(const SelectionWindow&)> windowOutputSize;
    std::optional<Rect> selection;
    std::optional<SelectionWindow> hovered;
};

SelectionView::SelectionView(const QImage& image, const Rect& displayFrame, double displayScale,
                             std::optional<PixelSize> pixelSize, CaptureMode mode,
                             std::vector<SelectionWindow> windows, double primaryHeight,
                             Environment environment)
    : d(std::make_unique<State>()) {
    d->image = image;
    d->displayFrame = displayFrame;
    d->displayScale = displayScale;
    if (pixelSize)
        d->displayPixelSize = *pixelSize;
    else if (!image.isNull())
        d->displayPixelSize = {image.width(), image.height()};
    else
        d->displayPixelSize = {static_cast<std::int64_t>(displayFrame.width() * displayScale),
                               static_cast<std::int64_t>(displayFrame.height() * displayScale)};
    d->mode = mode;
    d->windows = std::move(windows);
    d->primaryHeight = primaryHeight;
    d->environment = environment;
    resize(static_cast<int>(displayFrame.width()), static_cast<int>(displayFrame.height()));
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
}

SelectionView::~SelectionView() = default;

SelectionView::Callbacks& SelectionView::callbacks() {
    return d->callbacks;
}

void SelectionView::overlayPresented() {
    d->wantsImage = true;
}
void SelectionView::activateDisplay() {
    d->active = true;
}
void SelectionView::deactivateDisplay() {
    d->active = false;
}
void SelectionView::beginLoading() {
}

void SelectionView::receive(const QImage& image) {
    if (d->cancelled || !d->image.isNull() || image.width() != d->displayPixelSize.width ||
        image.height() != d->displayPixelSize.height)
        return;
    d->image = image;
    update();
}

void SelectionView::receiveWindows(std::vector<SelectionWindow> windows) {
    d->windows = std::move(windows);
}

void SelectionView::prepareChrome() {
}

void SelectionView::reset() {
    d->cancelled = true;
    d->image = {};
    d->selection.reset();
    d->hovered.reset();
    d->callbacks = {};
    update();
}

void SelectionView::refreshCursor() {
}

CaptureMode SelectionView::mode() const {
    return d->mode;
}
void SelectionView::setMode(CaptureMode mode) {
    d->mode = mode;
}
bool SelectionView::clipsAllowed() const {
    return d->clipsAllowed;
}
void SelectionView::setClipsAllowed(bool allowed) {
    d->clipsAllowed = allowed;
}
bool SelectionView::isRegionOnly() const {
    return d->regionOnly;
}
void SelectionView::setRegionOnly(bool regionOnly) {
    d->regionOnly = regionOnly;
}
bool SelectionView::isClip() const {
    return d->isClip;
}
void SelectionView::setClip(bool clip) {
    d->isClip = clip;
    d->selection.reset();
}
const std::optional<SelectionRegionPreset>& SelectionView::regionPreset() const {
    return d->regionPreset;
}
void SelectionView::setRegionPreset(std::optional<SelectionRegionPreset> preset) {
    d->regionPreset = std::move(preset);
}
void SelectionView::setWindowOutputSize(std::function<PixelSize(const SelectionWindow&)> size) {
    d->windowOutputSize = std::move(size);
}

void SelectionView::updateToolbar() {
}
void SelectionView::refreshCursorGeometry() {
}
void SelectionView::updateLayers() {
    update();
}

const QImage& SelectionView::image() const {
    return d->image;
}
const Rect& SelectionView::displayFrame() const {
    return d->displayFrame;
}
double SelectionView::displayScale() const {
    return d->displayScale;
}
PixelSize SelectionView::displayPixelSize() const {
    return d->displayPixelSize;
}
std::optional<Rect> SelectionView::selection() const {
    return d->selection;
}
std::optional<SelectionWindow> SelectionView::hoveredWindow() const {
    return d->hovered;
}
bool SelectionView::excludesWindowShadow() const {
    return d->excludesWindowShadow;
}
bool SelectionView::isActiveDisplay() const {
    return d->active;
}
bool SelectionView::wantsImage() const {
    return d->wantsImage;
}
bool SelectionView::isCancelled() const {
    return d->cancelled;
}

void SelectionView::completeSelection() {
    if (d->cancelled)
        return;
    if (d->mode == CaptureMode::display) {
        if (d->callbacks.finish)
            d->callbacks.finish(d->displayFrame, std::nullopt);
        return;
    }
    if (d->selection && d->callbacks.finish)
        d->callbacks.finish(Rect(d->selection->minX() + d->displayFrame.minX(),
                                 d->selection->minY() + d->displayFrame.minY(),
                                 d->selection->width(), d->selection->height()),
                            std::nullopt);
}

void SelectionView::cancelSelection() {
    d->cancelled = true;
    if (d->callbacks.cancel)
        d->callbacks.cancel();
}

} // namespace vistrel
