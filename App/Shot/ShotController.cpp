#include "App/Shot/ShotController.h"

#include "App/Shot/ShotCapturePresentation.h"

#include "App/Kit/Chrome/ChromeEnvironment.h"
#include "App/Kit/Chrome/ChromeMenu.h"
#include "App/Output/Export/ImageExportController.h"
#include "App/Shot/ImagePanel.h"
#include "App/Shot/ShotFrameView.h"
#include "App/Shot/ShotImageView.h"
#include "App/Shot/ShotScreens.h"
#include "App/Shot/ShotToolbarView.h"
#include "VistrelKit/Diagnostics/Performance.h"
#include "VistrelKit/ImageOutput/OutputError.h"
#include "VistrelKit/Localisation/L10n.h"
#include "VistrelKit/Runtime/MainExecutor.h"
#include "VistrelKit/Values/PixelGeometry.h"

#include <QActionGroup>
#include <QApplication>
#include <QMenu>
#include <QPainterPath>
#include <QRegion>
#include <QScreen>
#include <cmath>

namespace vistrel {

namespace {

constexpr double minimumWidth = 48;
constexpr double minimumHeight = 32;

Rect centered(Point center, Size size) {
    return {center.x - size.width / 2, center.y - size.height / 2, size.width, size.height};
}

Point centerOf(const Rect& rect) {
    return {rect.midX(), rect.midY()};
}

// The source pixels the window shows: the crop, else the whole image.
PixelRect shownPixels(const ShotDocument& document) {
    return document.edits.crop.value_or(document.pixelSize.bounds());
}

Task<void> cleared(RenderedPNGSourcePointer cache) {
    co_await cache->clear();
}

} // namespace

bool ShotController::PreviewRequest::operator==(const PreviewRequest& other) const {
    return snapshot.asset() == other.snapshot.asset() &&
           snapshot.document().edits == other.snapshot.document().edits &&
           snapshot.document().content.has_value() ==
               other.snapshot.document().content.has_value() &&
           dimension == other.dimension;
}

QString ShotController::placementKey(const QUuid& id) {
    return QStringLiteral("shot.frame.") + id.toString(QUuid::WithoutBraces).toUpper();
}

ShotController::ShotController(std::shared_ptr<DocumentSession> session, ShotWorkspace& workspace,
                               Creation creation)
    : m_session(std::move(session))
    , m_workspace(&workspace)
    , m_cache(workspace.rendering().makeCache())
    , m_captureOrigin(creation.origin == ShotWorkspace::Origin::capture)
    , m_barPosition(creation.displayCaptureFrame ? ShotPlacement::BarPosition::aboveImage
                                                 : ShotPlacement::BarPosition::belowWhereItFits)
    , m_snapshotVisibleFrame(creation.snapshotVisibleFrame) {
    m_keepsCapturePlacement =
        m_captureOrigin && creation.captureFrame && !creation.displayCaptureFrame;
    const ShotDocument& document = m_session->document();
    QImage initial;
    // An unedited capture is shown from its own pixels, with no rendering at all.
    if (document.edits == EditState{} && !document.content) {
        const ImageAsset::Pointer& asset = m_session->asset();
        initial = m_captureOrigin ? asset->image().valueOr(asset->preview()) : asset->preview();
    }
    buildPanel(initial);
    applyPinState(workspace.pinPreferences().state(id()).value_or(ReferencePinState{}), false);
    if (!initial.isNull()) {
        m_previewEdits = document.edits;
    }
    place(creation);
    constrainToScreen();
    refresh();
    // Sized and placed first: a later resize would stop the arrival.
    if (m_captureOrigin)
        m_capturePresentation->begin(creation.displayCaptureFrame);
}

ShotController::~ShotController() {
    if (m_textController) {
        m_textController->closeForShot();
    }
    // Ended while the panel stands: the snap's end moves the image, which reshapes the panel.
    m_capturePresentation->end();
    *m_alive = false;
    closeExporter();
}

void ShotController::buildPanel(const QImage& initialImage) {
    m_panel = std::make_unique<ImagePanel>(*this);
    m_frameView = new ShotFrameView(m_panel.get());
    m_frameView->setDrawsShadows(m_panel->composites());
    m_imageView = new ShotImageView(*this, m_panel.get());
    m_bar = new ShotToolbarView(*this, m_panel.get());
    m_capturePresentation =
        std::make_unique<ShotCapturePresentation>(m_panel.get(), m_imageView, m_frameView);
    m_capturePresentation->onVisibilityChange = [this] { updateCapturePresentation(); };
    m_imageView->setImage(initialImage);
    m_panel->setWindowTitle(m_session->document().title);
    m_panel->setFocusProxy(m_imageView);
    const QImage& probe = initialImage.isNull() ? m_session->asset()->preview() : initialImage;
    if (ShotFrameView::hasTransparentCorners(probe)) {
        m_frameView->hide();
        m_imageView->setClipsPresentationCorners(false);
    }
    m_bar->resize(m_bar->preferredWidth(), ShotToolbarView::height);
    m_bar->hide();
    connect(m_imageView, &ShotImageView::presentationChanged, this, [this] { updateShape(); });
    connect(m_bar, &ShotToolbarView::exportDragRequested, this, [this](QWidget* button) {
        beginExportDrag(button, QSizeF(m_imageView->restingGeometry().size()), {0.5, 0.5});
    });
    QPointer<ShotWorkspace> workspace = m_workspace;
    m_imageView->setOnImageFileDrop([workspace](const QUrl& file, QPointF point, QWidget* window) {
        if (workspace && workspace->onImageFileDrop) {
            workspace->onImageFileDrop(file, point, window);
        }
    });
}

Size ShotController::renderedSize() const {
    const PixelRect bounds = m_session->document().renderedBounds();
    return {std::max(bounds.width, 1.0), std::max(bounds.height, 1.0)};
}

void ShotController::place(const Creation& creation) {
    ShotWorkspace* workspace = m_workspace;
    ShotPlacement::Request request;
    request.renderedSize = renderedSize();
    request.captureFrame = creation.captureFrame;
    request.displayCaptureFrame = creation.displayCaptureFrame;
    request.center = creation.center;
    request.keepsCapturePlacement = m_keepsCapturePlacement;
    request.screens = workspace->screens();
    request.mouse = ShotScreens::cursorPosition();
    request.snapshotVisibleFrame = m_snapshotVisibleFrame;
    request.lastVisibleFrame = m_lastVisibleFrame;
    ImagePlacement placement = ShotPlacement::initial(request);

    if (!creation.displayCaptureFrame && !m_keepsCapturePlacement && !creation.center) {
        const auto remembered =
            ShotPlacement::rememberedFrame(workspace->defaults().value(placementKey(id())));
        if (remembered) {
            placement =
                ShotPlacement::restored(*remembered, request.renderedSize, placement.visibleFrame);
        }
    }
    m_lastVisibleFrame = placement.visibleFrame;
    m_displayScale = placement.displayScale;
    m_captureVerticalScale = placement.captureVerticalScale;
    m_desiredImageSize = placement.desiredImageSize;
    m_shownBounds = shownPixels(m_session->document());
    layoutImage(placement.center);
}

std::optional<ShotScreen> ShotController::screenOfImage() const {
    return ShotPlacement::screenFor(m_imageFrame, m_workspace ? m_workspace->screens()
                                                              : std::vector<ShotScreen>{});
}

Rect ShotController::displayedImageFrame() const {
    return m_imageFrame;
}

void ShotController::layoutImage(Point center) {
    m_layingOut = true;
    const Size size{std::max(m_desiredImageSize.width, 0.5),
                    std::max(m_desiredImageSize.height, 0.5)};
    const Rect imageFrame = centered(center, size);
    m_imageFrame = imageFrame;
    const auto screen = screenOfImage();
    const Rect visible =
        m_snapshotVisibleFrame.value_or(screen ? screen->visibleFrame : m_lastVisibleFrame);
    m_lastVisibleFrame = visible;
    const Size barSize{double(m_bar->width()), double(ShotToolbarView::height)};
    const Rect barFrame = ShotPlacement::toolbarFrame(imageFrame, barSize, visible, m_barPosition);
    m_panelFrame = imageFrame.insetBy(-ShotPlacement::panelMargin, -ShotPlacement::panelMargin)
                       .united(barFrame);

    const ScreenSpace edge = ShotScreens::space();
    const QRect panelQt = edge.toQt(m_panelFrame).toAlignedRect();
    const QPointF origin = panelQt.topLeft();
    const QRectF imageQt = edge.toQt(imageFrame).translated(-origin);
    const QRectF barQt = edge.toQt(barFrame).translated(-origin);
    m_panel->setGeometry(panelQt);
    m_imageView->setRestingGeometry(imageQt.toRect());
    m_frameView->setGeometry(QRect(QPoint(0, 0), panelQt.size()));
    m_frameView->setImageBounds(QRectF(m_imageView->restingGeometry()));
    m_capturePresentation->setImageGeometry(m_imageView->restingGeometry());
    m_bar->setGeometry(barQt.toRect());
    updateToolbarVisibility();
    m_layingOut = false;
}

void ShotController::updateToolbarVisibility() {
    m_bar->setVisible(m_isActive && !m_exportingDrag && !m_closing);
    updateShape();
}

void ShotController::updateShape() {
    // The content: the image with its ring and keyline, and the toolbar.
    const QRectF image(m_imageView->geometry());
    QPainterPath shape;
    const double frameReach = !m_frameView->isHidden() ? 2 : 0;
    shape.addRoundedRect(image.adjusted(-frameReach, -frameReach, frameReach, frameReach),
                         !m_frameView->isHidden() ? 8 : 0, !m_frameView->isHidden() ? 8 : 0);
    if (m_bar->isVisibleTo(m_panel.get())) {
        shape.addRoundedRect(QRectF(m_bar->geometry()), 12, 12);
    }
    m_panel->setContentShape(QRegion(shape.toFillPolygon().toPolygon()));
}

void ShotController::savePlacement() {
    ShotWorkspace* workspace = m_workspace;
    if (!workspace || m_snapshotVisibleFrame) {
        return;
    }
    (void)workspace->defaults().set(placementKey(id()),
                                    ShotPlacement::placementValue(m_imageFrame));
}

void ShotController::panelMovedByUser(Point origin) {
    if (m_closing || m_pinState.locksFrame) {
        return;
    }
    const Point offset{origin.x - m_panelFrame.minX(), origin.y - m_panelFrame.minY()};
    m_keepsCapturePlacement = false;
    layoutImage({m_imageFrame.midX() + offset.x, m_imageFrame.midY() + offset.y});
}

void ShotController::finishUserMove() {
    if (m_closing) {
        return;
    }
    m_keepsCapturePlacement = false;
    layoutImage(centerOf(m_imageFrame));
    constrainToScreen();
    savePlacement();
}

void ShotController::advanceFocus(bool backwards) {
    if (m_closing) {
        return;
    }
    std::vector<QWidget*> cycle{m_imageView};
    for (ShotToolbarButton* button : m_bar->buttons()) {
        if (button->isEnabled()) {
            cycle.push_back(button);
        }
    }
    const int count = int(cycle.size());
    const auto found = std::find(cycle.begin(), cycle.end(), m_panel->focusWidget());
    int next = backwards ? count - 1 : 0;
    if (found != cycle.end()) {
        const int index = int(found - cycle.begin());
        next = backwards ? (index + count - 1) % count : (index + 1) % count;
    }
    cycle[std::size_t(next)]->setFocus(Qt::TabFocusReason);
}

void ShotController::moveBy(Point offset) {
    if (m_closing || m_pinState.locksFrame) {
        return;
    }
    m_keepsCapturePlacement = false;
    layoutImage({m_imageFrame.midX() + offset.x, m_imageFrame.midY() + offset.y});
    constrainToScreen();
    savePlacement();
}

void ShotController::moveTo(const ShotScreen& screen) {
    if (m_closing || m_pinState.locksFrame) {
        return;
    }
    m_keepsCapturePlacement = false;
    layoutImage(centerOf(screen.visibleFrame));
    constrainToScreen();
    savePlacement();
}

void ShotController::resizeBy(double factor) {
    if (m_closing || m_pinState.locksFrame) {
        return;
    }
    m_keepsCapturePlacement = false;
    m_captureVerticalScale.reset();
    const Size rendered = renderedSize();
    const double smallest =
        std::max(minimumWidth / rendered.width, minimumHeight / rendered.height);
    m_displayScale = std::max(factor * m_displayScale, smallest);
    m_desiredImageSize = {rendered.width * m_displayScale, rendered.height * m_displayScale};
    layoutImage(centerOf(m_imageFrame));
    constrainToScreen();
    savePlacement();
}

void ShotController::resizeFromCorner(double width, Point anchor) {
    if (m_closing || m_pinState.locksFrame) {
        return;
    }
    m_keepsCapturePlacement = false;
    m_captureVerticalScale.reset();
    const Size rendered = renderedSize();
    m_displayScale = std::max(minimumWidth / rendered.width, width / rendered.width);
    m_desiredImageSize = {rendered.width * m_displayScale, rendered.height * m_displayScale};
    layoutImage(
        {anchor.x + m_desiredImageSize.width / 2, anchor.y - m_desiredImageSize.height / 2});
    constrainToScreen();
    savePlacement();
}

void ShotController::constrainToScreen() {
    if (m_closing) {
        return;
    }
    const auto screen = screenOfImage();
    if (!screen && !m_snapshotVisibleFrame) {
        return;
    }
    const Rect display = screen ? screen->frame : *m_snapshotVisibleFrame;
    const Rect visible = m_snapshotVisibleFrame.value_or(screen->visibleFrame);
    m_lastVisibleFrame = visible;
    if (m_keepsCapturePlacement) {
        const Rect grown = display.insetBy(-0.5, -0.5);
        if (grown.intersection(m_imageFrame) == m_imageFrame) {
            requestPreview();
            return;
        }
        m_keepsCapturePlacement = false;
    }
    const ShotPlacement::Constrained fitted = ShotPlacement::constrained(m_imageFrame, visible);
    if (fitted.scaleFactor) {
        m_desiredImageSize = fitted.imageFrame.size;
        m_displayScale = m_desiredImageSize.width / renderedSize().width;
        m_captureVerticalScale.reset();
    }
    layoutImage(centerOf(fitted.imageFrame));
    requestPreview();
}

void ShotController::refresh() {
    if (!m_closing) {
        const Size rendered = renderedSize();
        if (m_session->document().edits.output) {
            m_captureVerticalScale.reset();
            m_keepsCapturePlacement = false;
        }
        m_desiredImageSize = {rendered.width * m_displayScale,
                              rendered.height * m_captureVerticalScale.value_or(m_displayScale)};
        layoutImage(keptContentCenter());
        constrainToScreen();
        m_imageView->setAccessibleName(
            L10n::shotImageDimensions(qint64(rendered.width), qint64(rendered.height)));
        requestPreview();
        // The session's own snapshot: a refresh answers its change, so nothing is left to flush.
        if (m_textController) {
            m_textController->updateImage(m_session->snapshot());
        }
    }
}

// Where the new image's centre goes so that the pixels it still shows stay where they were on
// the screen: a crop cuts the window around them instead of moving them. An output style
// frames the image anew, so its window keeps its centre.
Point ShotController::keptContentCenter() {
    const ShotDocument& document = m_session->document();
    const PixelRect shown = shownPixels(document);
    const std::optional<PixelRect> before = std::exchange(m_shownBounds, shown);
    if (!before || document.edits.output || before->width <= 0 || before->height <= 0)
        return centerOf(m_imageFrame);
    // Screen points per image pixel as the window showed them; y points up on the screen.
    const double sx = m_imageFrame.width() / before->width;
    const double sy = m_imageFrame.height() / before->height;
    return {m_imageFrame.minX() + (shown.x + shown.width / 2 - before->x) * sx,
            m_imageFrame.maxY() - (shown.y + shown.height / 2 - before->y) * sy};
}

void ShotController::setActive(bool active) {
    if (active && m_closing) {
        return;
    }
    const bool wasActive = m_isActive;
    m_isActive = active;
    m_imageView->setActive(active);
    m_frameView->setActive(active);
    updateToolbarVisibility();
    if (active && !wasActive) {
        Performance::event("ShotActivated");
    }
    if (!active) {
        spawnDetached(MainExecutor::shared(), cleared(m_cache));
    }
}

void ShotController::show() {
    if (m_closing) {
        return;
    }
    ShotWorkspace* workspace = m_workspace;
    if (workspace && workspace->referencesAreHidden()) {
        const std::optional<ReferenceVisibility> earlier = m_hiddenPresentation;
        m_hiddenPresentation = ReferenceVisibility{true, m_editor && earlier && earlier->editor,
                                                   earlier && earlier->text};
        return;
    }
    const ImageAsset::Pointer asset = m_session->asset();
    const auto image = [asset] { return asset->image().valueOr(asset->preview()); };
    m_capturePresentation->show(image, m_imageFrame, [this] {
        orderPanelFront();
        updateCapturePresentation();
    });
    requestPreview();
}

void ShotController::orderPanelFront() {
    // A shrinking display shot shows its window as it lands.
    if (m_capturePresentation->isShrinking())
        return;
    m_panel->show();
    m_panel->raise();
    updateToolbarVisibility();
}

LatestImagePreparation<ShotController::PreviewRequest, QImage>&
ShotController::previewPreparation() {
    if (!m_previewPreparation) {
        std::shared_ptr<ShotRendering> rendering = m_workspace->renderingService();
        m_previewPreparation = std::make_unique<LatestImagePreparation<PreviewRequest, QImage>>(
            [rendering](const PreviewRequest& request) {
                return rendering->preview(request.snapshot, request.dimension);
            });
        m_previewPreparation->setOnResult(
            [this, alive = std::weak_ptr<bool>(m_alive)](
                const PreviewRequest& request, const Result<QImage, std::exception_ptr>& result) {
                if (const auto living = alive.lock(); living && *living) {
                    previewDelivered(request, result);
                }
            });
    }
    return *m_previewPreparation;
}

int ShotController::previewRenderCount() const {
    return m_previewPreparation ? m_previewPreparation->startedCount() : 0;
}

void ShotController::requestPreview() {
    if (m_closing) {
        return;
    }
    const EditState& edits = m_session->document().edits;
    if (!m_previewEdits || *m_previewEdits != edits) {
        m_imageView->setImage({});
        m_previewEdits.reset();
    }
    if (m_editor) {
        if (m_previewPreparation) {
            m_previewPreparation->cancel();
        }
        return;
    }
    const PixelRect rendered = m_session->document().renderedBounds();
    const int longest = int(std::max(rendered.width, rendered.height));
    const QScreen* screen = m_panel->screen();
    const double scale = screen ? screen->devicePixelRatio() : 2;
    const int viewSide =
        int(std::ceil(std::max(m_imageView->width(), m_imageView->height()) * scale));
    const int dimension = std::max(1, std::min(longest, viewSide));
    const QImage& shown = m_imageView->image();
    if (m_previewEdits && !shown.isNull() && std::max(shown.width(), shown.height()) >= dimension) {
        if (m_previewPreparation && m_previewPreparation->isPreparing()) {
            m_previewPreparation->cancel();
        }
        reportReadyIfVisible();
        return;
    }
    previewPreparation().request(PreviewRequest{m_session->snapshot(), dimension});
}

void ShotController::previewDelivered(const PreviewRequest& request,
                                      const Result<QImage, std::exception_ptr>& result) {
    if (m_closing || m_editor || request.snapshot.document().edits != m_session->document().edits) {
        return;
    }
    if (!result) {
        if (!isCancellation(result.error())) {
            showError({QStringLiteral("Vistrel.Render"), 1, errorMessage(result.error())});
        }
        return;
    }
    m_imageView->setImage(result.value());
    m_previewEdits = request.snapshot.document().edits;
    reportReadyIfVisible();
}

void ShotController::reportReadyIfVisible() {
    if (!m_reportedReady && m_panel->isVisible()) {
        Performance::event("ShotReady");
        m_reportedReady = true;
    }
    updateCapturePresentation();
}

void ShotController::updateCapturePresentation() {
    const bool previewReady = m_previewEdits && *m_previewEdits == m_session->document().edits &&
                              !m_imageView->image().isNull();
    m_capturePresentation->update(previewReady);
}

void ShotController::showError(const ShotError& error) {
    m_ownsModal = true;
    if (ShotWorkspace* workspace = m_workspace; workspace && workspace->onError) {
        workspace->onError(error);
    }
    m_ownsModal = false;
}

void ShotController::setExportOpacity(double opacity) {
    m_panel->setWindowOpacity(opacity);
}

void ShotController::applyPinState(const ReferencePinState& state, bool persist) {
    if (!state.validated()) {
        return;
    }
    m_pinState = state;
    if (!m_closing) {
        m_panel->setWindowOpacity(m_exportingDrag ? 0.35 : state.opacity);
        m_panel->setIgnoresMouse(state.clickThrough);
    }
    if (ShotWorkspace* workspace = m_workspace; persist && workspace) {
        workspace->savePinState(state, id());
    }
}

void ShotController::hideReferencePresentation() {
    if (m_hiddenPresentation) {
        return;
    }
    m_hiddenPresentation =
        ReferenceVisibility{m_panel->isVisible(), m_editor && m_editor->isVisible(), false};
    m_capturePresentation->end();
    m_panel->hide();
}

void ShotController::activatePresentation() {
    ShotWorkspace* workspace = m_workspace;
    if ((workspace && workspace->referencesAreHidden()) || m_closing) {
        return;
    }
    if (m_editor) {
        m_editor->show(false);
        return;
    }
    orderPanelFront();
    // Asking the window manager again for the window it has just activated queues one more
    // activation behind those in flight, and the panels would take turns for good.
    if (!m_panel->isActiveWindow()) {
        m_panel->activateWindow();
    }
    m_imageView->setFocus(Qt::ActiveWindowFocusReason);
    requestPreview();
}

QMenu* ShotController::referenceMenu(QWidget* parent) {
    auto* menu = new QMenu(L10n::pinOptions(), parent);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // Without a compositing manager a window cannot be translucent: say so where it is chosen.
    if (!ChromeEnvironment::shared().composites())
        menu->addAction(L10n::pinOpacityNeedsCompositor())->setEnabled(false);
    auto* opacities = new QActionGroup(menu);
    opacities->setExclusive(true);
    for (const double step : ReferencePinState::opacitySteps) {
        QAction* action = menu->addAction(QString::number(std::lround(step * 100)) + u'%');
        action->setActionGroup(opacities);
        action->setCheckable(true);
        action->setChecked(std::abs(m_pinState.opacity - step) < 0.001);
        connect(action, &QAction::triggered, this, [this, step] {
            ReferencePinState state = m_pinState;
            state.opacity = step;
            applyPinState(state, true);
        });
    }
    menu->addSeparator();
    QAction* lock = menu->addAction(L10n::pinLockFrame());
    lock->setCheckable(true);
    lock->setChecked(m_pinState.locksFrame);
    connect(lock, &QAction::triggered, this, [this] {
        ReferencePinState state = m_pinState;
        state.locksFrame = !state.locksFrame;
        applyPinState(state, true);
    });
    QAction* through = menu->addAction(L10n::pinClickThrough());
    through->setCheckable(true);
    through->setChecked(m_pinState.clickThrough);
    connect(through, &QAction::triggered, this, [this] {
        ReferencePinState state = m_pinState;
        state.clickThrough = !state.clickThrough;
        applyPinState(state, true);
    });
    return menu;
}

QMenu* ShotController::saveMenu(QWidget* parent) {
    auto* menu = new QMenu(parent);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    connect(menu->addAction(L10n::uiQuickSave()), &QAction::triggered, this,
            [this] { saveImage(false); });
    connect(menu->addAction(L10n::saveImageAs()), &QAction::triggered, this,
            [this] { saveImage(true); });
    connect(menu->addAction(L10n::exportImage()), &QAction::triggered, this,
            [this] { exportImage(); });
    return menu;
}

QMenu* ShotController::contextMenu(QWidget* parent, bool includingQuickActions) {
    auto* menu = new QMenu(parent);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const PixelRect rendered = m_session->document().renderedBounds();
    menu->addAction(QStringLiteral("%1 × %2 px · sRGB PNG")
                        .arg(qint64(rendered.width))
                        .arg(qint64(rendered.height)))
        ->setEnabled(false);
    menu->addSeparator();
    if (includingQuickActions) {
        connect(menu->addAction(L10n::toolCrop()), &QAction::triggered, this,
                [this] { edit(true); });
        connect(menu->addAction(L10n::saveImageAs()), &QAction::triggered, this,
                [this] { saveImage(true); });
        connect(menu->addAction(L10n::exportImage()), &QAction::triggered, this,
                [this] { exportImage(); });
        connect(menu->addAction(L10n::projectSave()), &QAction::triggered, this,
                [this] { saveProject(); });
    }
    if (ShotWorkspace* workspace = m_workspace; workspace && workspace->texts()) {
        connect(menu->addAction(L10n::extractText()), &QAction::triggered, this,
                [this] { extractText(); });
    }
    connect(menu->addAction(L10n::compositionMenu()), &QAction::triggered, this,
            [this] { combineThisShot(); });
    menu->addSeparator();
    connect(ChromeMenu::addCommand(menu, L10n::zoomInShortcut()), &QAction::triggered, this,
            [this] { resizeBy(1.2); });
    connect(ChromeMenu::addCommand(menu, L10n::zoomOutShortcut()), &QAction::triggered, this,
            [this] { resizeBy(1 / 1.2); });
    if (ShotWorkspace* workspace = m_workspace; workspace && workspace->screens().size() >= 2) {
        QMenu* displays = menu->addMenu(L10n::moveToDisplay());
        const auto current = screenOfImage();
        for (const ShotScreen& screen : workspace->screens()) {
            QAction* action = displays->addAction(QString::number(screen.number));
            action->setCheckable(true);
            action->setChecked(current && current->number == screen.number);
            connect(action, &QAction::triggered, this, [this, screen] { moveTo(screen); });
        }
    }
    const bool kept = m_session->document().kept;
    connect(menu->addAction(kept ? L10n::unkeep() : L10n::keepIndefinitely()), &QAction::triggered,
            this, [this] {
                if (!m_closing) {
                    m_session->setKept(!m_session->document().kept);
                }
            });
    menu->addSeparator();
    if (includingQuickActions) {
        QMenu* pins = referenceMenu(menu);
        pins->setAttribute(Qt::WA_DeleteOnClose, false);
        menu->addMenu(pins);
    }
    return menu;
}

void ShotController::combineThisShot() {
    ShotWorkspace* workspace = m_workspace;
    if (!workspace || !workspace->onCombineSnapshots)
        return;
    if (auto snapshot = composedSnapshot())
        workspace->onCombineSnapshots({std::move(*snapshot)});
}

} // namespace vistrel
