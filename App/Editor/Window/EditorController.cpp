#include "App/Editor/Window/EditorController.h"

#include "App/Editor/Window/CentredScrollArea.h"
#include "App/Editor/Window/CropCoordinateFields.h"
#include "App/Editor/Window/EditorContextBar.h"
#include "App/Editor/Window/EditorPopover.h"
#include "App/Editor/Window/EditorSourceViewport.h"
#include "App/Editor/Window/EditorToolBar.h"
#include "App/Editor/Window/EditorToolGroups.h"
#include "App/Editor/Window/EditorWindow.h"
#include "App/Editor/Window/ObjectListController.h"
#include "App/Kit/Chrome/Chrome.h"
#include "App/Kit/Controls/ChromeButton.h"
#include "App/Kit/Controls/ChromeTextButton.h"
#include "App/Kit/Controls/KeyboardPopUpButton.h"
#include "App/Kit/Controls/StrokeWidthSlider.h"
#include "App/Kit/Ink/CurrentInkButton.h"
#include "App/Kit/Ink/InkPaletteStore.h"
#include "App/Kit/Panels/SavePanelFolder.h"
#include "App/Kit/Pictures/EditorToolGlyph.h"
#include "App/Sound/ProductFeedback.h"
#include "VistrelKit/Editing/EditorImageImport.h"
#include "VistrelKit/Editing/EditorPresentation.h"
#include "VistrelKit/Foundation/ScreenSpace.h"
#include "VistrelKit/Localisation/L10n.h"
#include "VistrelKit/Runtime/ThreadPool.h"

#include <QApplication>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextEdit>
#include <QVBoxLayout>
#include <QWindow>

#include <cmath>

namespace vistrel {

namespace {

constexpr double zoomLevels[] = {0, 0, 0.5, 1.0, 2.0}; // 0 and 1 are the shot's size and fit

RedactionStyle redactionAt(int index) {
    return index == 1   ? RedactionStyle::blur
           : index == 2 ? RedactionStyle::solid
                        : RedactionStyle::mosaic;
}

QRectF fallbackVisibleFrame() {
    return QRectF(0, 0, 1280, 800);
}

// The frame grown to the minimum about its centre, then moved onto the visible frame.
QRectF keptOn(const QRectF& frame, QSizeF minimum, const QRectF& visible) {
    QRectF grown(QPointF(), frame.size().expandedTo(minimum));
    grown.moveCenter(frame.center());
    grown.moveLeft(
        std::max(visible.left(), std::min(grown.left(), visible.right() - grown.width())));
    grown.moveTop(
        std::max(visible.top(), std::min(grown.top(), visible.bottom() - grown.height())));
    return grown;
}

ScreenSpace screenSpace() {
    const QScreen* primary = QGuiApplication::primaryScreen();
    return ScreenSpace(primary ? QRectF(primary->geometry()) : fallbackVisibleFrame());
}

} // namespace

EditorController::EditorController(EditorOwner& owner, Services services)
    : m_owner(owner)
    , m_services(std::move(services)) {
    buildWindow();
    wireCanvas();
    wireControls();
    buildFocusRing();
    m_window->layout()->activate();
    m_canvas->setZoom(m_inheritedZoom);
    m_canvas->update();
    updateControls();
}

EditorController::~EditorController() {
    // The host may drop its editor from inside a handler of one of the window's controls (Done),
    // so the window goes at the next turn of the event loop, not under that handler.
    m_window->detach();
    m_window.release()->deleteLater();
}

// Window construction.

void EditorController::buildWindow() {
    m_window = std::make_unique<EditorWindow>(*this);
    m_window->setWindowTitle(m_owner.session()->document().title);
    QPalette palette = m_window->palette();
    palette.setColor(QPalette::Window, Chrome::surface().resolved());
    m_window->setPalette(palette);
    m_window->setAutoFillBackground(true);

    m_canvas = new EditorCanvas(m_owner.session(), m_services.canvas);
    m_toolBar = new EditorToolBar(m_owner.isEmbeddedEditor());
    m_contextBar = new EditorContextBar;
    // The crop fields live with the window and show in their popover when asked.
    m_cropFields = new CropCoordinateFields(*m_canvas, m_services.canvas.beep, m_window.get());
    m_cropFields->hide();
    m_scroll = new CentredScrollArea;
    m_scroll->setFrameShape(QFrame::NoFrame);
    QPalette canvasPalette = m_scroll->palette();
    canvasPalette.setColor(QPalette::Window, Chrome::canvas().resolved());
    m_scroll->setPalette(canvasPalette);
    m_scroll->setBackgroundRole(QPalette::Window);
    m_scroll->setWidget(m_canvas);

    auto* layout = new QVBoxLayout(m_window.get());
    layout->setContentsMargins(12, 9, 12, 12);
    layout->setSpacing(14);
    layout->addWidget(m_toolBar);
    layout->addWidget(m_contextBar, 0, Qt::AlignHCenter);
    layout->addWidget(m_scroll, 1);
    m_sourceViewport = std::make_unique<EditorSourceViewport>(
        *m_canvas, *m_window, [window = QPointer<QWidget>(m_window.get())](const QString& error) {
            if (window)
                QMessageBox::warning(window, window->windowTitle(), error);
        });
    placeWindow();
}

PixelRect EditorController::outputRect() const {
    if (const auto projection = m_canvas->outputProjection())
        return {0, 0, static_cast<double>(projection->pixelSize().width),
                static_cast<double>(projection->pixelSize().height)};
    const ShotDocument& document = m_owner.session()->document();
    if (document.edits.crop)
        return *document.edits.crop;
    return document.pixelSize.bounds();
}

void EditorController::placeWindow() {
    const ScreenSpace space = screenSpace();
    const QScreen* screen =
        m_owner.displayScreen() ? m_owner.displayScreen() : QGuiApplication::primaryScreen();
    const QRectF visible = screen ? QRectF(screen->availableGeometry()) : fallbackVisibleFrame();
    const EditorPresentation presentation = EditorPresentation::make(
        m_owner.displayedImageFrame(), outputRect(), space.fromQt(visible), placementMinimumSize);
    m_inheritedZoom = presentation.zoom;
    // Qt holds every frame to the window's minimum, which the placement's own minimum undercuts:
    // the frame grows to it about its centre and stays on the visible frame where it fits.
    m_window->setMinimumSize(minimumWindowSize);
    m_window->setGeometry(
        keptOn(space.toQt(presentation.windowFrame), minimumWindowSize, visible).toRect());
}

void EditorController::wireCanvas() {
    m_canvas->onSaveSample = [defaults = m_services.defaults](const InkColor& color) {
        return defaults && InkPaletteStore(*defaults).save(color);
    };
    const QPointer<EditorController> self(this);
    m_canvas->onTool = [self] {
        if (!self)
            return;
        self->m_owner.setLastEditorTool(self->m_canvas->tool());
        self->updateControls();
        if (self->m_canvas->tool() != self->m_feedbackTool) {
            self->m_feedbackTool = self->m_canvas->tool();
            ProductFeedback::raise(ProductFeedback::Event::selectedTool);
            Chrome::reveal(self->m_contextBar, false);
        }
    };
    m_canvas->onStatus = [self] {
        if (self)
            self->updateStatus();
    };
    m_canvas->onDone = [self] {
        if (self)
            self->done();
    };
    m_canvas->onCopy = [self] {
        if (self)
            self->m_owner.copyImage(std::nullopt);
    };
    m_canvas->onImportImage = [self] {
        if (self)
            self->importImage();
    };
    m_canvas->onViewportChange = [self] {
        if (!self)
            return;
        self->updateStatus();
        self->m_sourceViewport->update();
    };
    for (QScrollBar* bar : {m_scroll->horizontalScrollBar(), m_scroll->verticalScrollBar()})
        connect(bar, &QScrollBar::valueChanged, this, [this] { m_sourceViewport->update(); });
}

void EditorController::wireControls() {
    StrokeWidthSlider* width = m_contextBar->widthSlider();
    const QPointer<EditorController> self(this);
    width->beginEdit = [self]() -> std::optional<QUuid> {
        if (!self || self->m_owner.isClosing())
            return std::nullopt;
        return self->m_canvas->beginStrokeWidthEdit();
    };
    width->finishEdit = [self](const QUuid& token, bool committed) {
        if (!self)
            return;
        if (committed)
            self->m_canvas->commitStrokeWidthEdit(token);
        else
            self->m_canvas->cancelStrokeWidthEdit(token);
        self->updateControls();
    };
    // User actions only: the editor moves these controls itself when it refreshes.
    connect(width, &QAbstractSlider::actionTriggered, this, [this] { widthAction(); });

    for (const auto& [tool, button] : m_toolBar->toolButtons())
        connect(button, &QAbstractButton::clicked, this, [this, tool = tool] { toolAction(tool); });
    for (const auto& [tool, button] : m_toolBar->variantButtons())
        connect(button, &QAbstractButton::clicked, this,
                [this, tool = tool, button = button] { showToolVariants(tool, button); });
    ChromeButton* more = m_toolBar->moreToolsButton();
    connect(more, &QAbstractButton::clicked, this, [this, more] { showMoreTools(more); });
    connect(m_toolBar->undoButton(), &QAbstractButton::clicked, this, &EditorController::undo);
    connect(m_toolBar->objectsButton(), &QAbstractButton::clicked, this,
            &EditorController::showObjects);
    connect(m_toolBar->decorationButton(), &QAbstractButton::clicked, this,
            &EditorController::showDecoration);
    connect(m_contextBar->propertiesButton(), &QAbstractButton::clicked, this,
            &EditorController::showProperties);
    connect(m_toolBar->redoButton(), &QAbstractButton::clicked, this, &EditorController::redo);
    connect(m_toolBar->zoomMenu(), &QComboBox::activated, this, &EditorController::zoomAction);
    if (ChromeButton* copy = m_toolBar->copyButton())
        connect(copy, &QAbstractButton::clicked, this, [this] { m_owner.copyImage(std::nullopt); });
    if (ChromeButton* save = m_toolBar->saveButton())
        connect(save, &QAbstractButton::clicked, this, [this] { m_owner.saveImage(false); });
    if (ChromeButton* options = m_toolBar->saveOptionsButton())
        connect(options, &QAbstractButton::clicked, this,
                [this, options] { showSaveOptions(options); });
    if (ChromeButton* cancel = m_toolBar->cancelButton())
        connect(cancel, &QAbstractButton::clicked, this, &EditorController::cancelEmbedded);
    connect(m_toolBar->doneButton(), &QAbstractButton::clicked, this, &EditorController::done);

    connect(m_contextBar->customColorButton(), &QAbstractButton::clicked, this,
            &EditorController::showCustomColor);
    connect(m_contextBar->shapeFill(), &QComboBox::activated, this, [this](int index) {
        m_canvas->settings().fillStyle = index == 1   ? ShapeFillStyle::solid
                                         : index == 2 ? ShapeFillStyle::solidOutline
                                                      : ShapeFillStyle::outline;
        m_canvas->applyStyleToSelection();
        updateControls();
    });
    connect(m_contextBar->redactionMode(), &QComboBox::activated, this, [this](int index) {
        m_canvas->settings().redactionStyle = redactionAt(index);
        m_canvas->applyStyleToSelection();
        updateControls();
    });
    connect(m_contextBar->fontWeight(), &QComboBox::activated, this, [this](int index) {
        if (index < 0 || index > 3)
            return;
        m_canvas->settings().fontWeight = static_cast<AnnotationFontWeight>(index);
        m_canvas->applyStyleToSelection();
        updateControls();
    });
    connect(m_contextBar->ratio(), &QComboBox::activated, this, &EditorController::ratioAction);
    using List = EditorOptionValues::List;
    const std::pair<KeyboardPopUpButton*, List> lists[] = {
        {m_contextBar->fontSize(), List::fontSize},
        {m_contextBar->opacity(), List::highlightOpacity},
        {m_contextBar->mosaicSize(), List::mosaicSize},
        {m_contextBar->lensSize(), List::lensSize},
        {m_contextBar->lensZoom(), List::lensZoom}};
    for (const auto& [popUp, list] : lists) {
        m_optionValues[list] = {};
        connect(popUp, &QComboBox::activated, this,
                [this, list = list](int index) { optionAction(list, index); });
    }
    connect(m_contextBar->lensShape(), &QComboBox::activated, this, [this](int index) {
        if (index < 0 || index > 1)
            return;
        AnnotationAppearance appearance = m_canvas->settings().currentAppearance;
        appearance.badgeShape = index == 1 ? BadgeShape::square : BadgeShape::circle;
        m_canvas->setAppearance(appearance);
    });
    connect(m_contextBar->precisionCopy(), &QAbstractButton::clicked, m_canvas,
            &EditorCanvas::copySampleColor);
    connect(m_contextBar->precisionSave(), &QAbstractButton::clicked, this, [this] {
        if (m_canvas->tool() == EditorTool::ruler)
            m_canvas->saveMeasurement();
        else
            m_canvas->saveSampleColor();
    });
    connect(m_contextBar->cropCoordinatesButton(), &QAbstractButton::clicked, this,
            &EditorController::showCropCoordinates);
    connect(m_contextBar->cropReset(), &QAbstractButton::clicked, this, [this] {
        m_canvas->resetCrop();
        updateControls();
    });
}

// Each control appears once, so Tab walks every control once in order.
void EditorController::buildFocusRing() {
    m_keyViews = {m_canvas};
    for (QWidget* control : m_toolBar->focusOrder())
        m_keyViews.push_back(control);
    for (QWidget* control : m_contextBar->focusOrder())
        m_keyViews.push_back(control);
}

// Lifecycle.

void EditorController::show(bool crop) {
    if (m_owner.isClosing())
        return;
    m_canvas->prepareForEditing(crop, m_owner.lastEditorTool());
    m_window->show();
    m_window->raise();
    // Not again for the window that is active already: each request queues one more
    // activation at the window manager, behind those still in flight.
    if (!m_window->isActiveWindow())
        m_window->activateWindow();
    if (const QWindow* handle = m_window->windowHandle())
        connect(handle, &QWindow::screenChanged, this,
                &EditorController::windowDidChangeBackingProperties, Qt::UniqueConnection);
    // A hidden window's scroll view has no size of its own yet: the output is centred once,
    // when the window first shows at its real size.
    if (!m_centred) {
        m_centred = true;
        centerOutput();
    }
    if (!qobject_cast<QTextEdit*>(firstResponder()) && !qobject_cast<QLineEdit*>(firstResponder()))
        m_canvas->setFocus(Qt::OtherFocusReason);
    if (m_fitMode)
        fitCanvas();
    m_sourceViewport->update();
}

QWidget* EditorController::firstResponder() const {
    return m_window ? m_window->focusWidget() : nullptr;
}

bool EditorController::isEditingTextField() const {
    QWidget* focus = firstResponder();
    return qobject_cast<QLineEdit*>(focus) != nullptr ||
           (qobject_cast<QTextEdit*>(focus) != nullptr && focus != m_canvas->textView());
}

bool EditorController::flushDraft() {
    if (const std::optional<int> typing = m_cropFields->focusedField();
        typing && !m_cropFields->commit(*typing)) {
        if (m_services.canvas.beep)
            m_services.canvas.beep();
        m_cropFields->refresh();
        // A refused number keeps the editor open: finishing would drop what was typed unseen.
        return false;
    }
    if (isEditingTextField())
        m_canvas->setFocus(Qt::OtherFocusReason);
    return m_canvas->flushDraft();
}

void EditorController::done() {
    if (m_owner.isClosing() || m_completing)
        return;
    if (!flushDraft() || !m_owner.shouldFinishEditing())
        return;
    m_completing = true;
    closeForShot();
    m_owner.finishEditing();
}

// The window leaves the screen at once and routes nothing more; its widgets live on with the
// controller until the host drops it.
void EditorController::closeForShot() {
    m_contextBar->widthSlider()->cancelEdit();
    closePopovers();
    m_sourceViewport->clear();
    m_window->detach();
    m_window->hide();
}

void EditorController::cancelEmbedded() {
    if (!m_owner.isEmbeddedEditor())
        return;
    closeForShot();
    m_owner.cancelEmbeddedEditing();
}

void EditorController::windowShouldClose() {
    if (m_owner.isEmbeddedEditor())
        cancelEmbedded();
    else
        done();
}

void EditorController::windowDidBecomeKey() {
    m_owner.activateInWorkspace();
    m_sourceViewport->update();
}

void EditorController::windowDidResignKey() {
    m_canvas->commitStrokeWidthEdit();
}

void EditorController::windowDidResize() {
    if (m_fitMode)
        fitCanvas();
}

void EditorController::windowDidChangeBackingProperties() {
    m_sourceViewport->update();
}

// Zoom.

void EditorController::zoomAction(int index) {
    if (!m_canvas->finishText())
        return;
    m_fitMode = index == 1;
    if (m_fitMode) {
        fitCanvas();
        return;
    }
    if (index < 0 || index >= static_cast<int>(std::size(zoomLevels)))
        return;
    const double zoom = index == 0 ? m_inheritedZoom : zoomLevels[index];
    const QRect visible = m_canvas->visibleRegion().boundingRect();
    // The exact middle: QRect's own centre lies half a point up and left of it.
    const QPointF centre = QRectF(visible).center() / m_canvas->zoom();
    m_canvas->setZoom(zoom);
    // The new size may show or hide scroll bars: the view's size counts once they have.
    QCoreApplication::sendPostedEvents(m_scroll, QEvent::LayoutRequest);
    const QSize content = m_scroll->viewport()->size();
    m_scroll->horizontalScrollBar()->setValue(
        static_cast<int>(std::lround(centre.x() * zoom - content.width() * 0.5)));
    m_scroll->verticalScrollBar()->setValue(
        static_cast<int>(std::lround(centre.y() * zoom - content.height() * 0.5)));
    updateStatus();
    m_sourceViewport->update();
}

void EditorController::fitCanvas() {
    m_window->layout()->activate();
    const QSize content = m_scroll->viewport()->size();
    const PixelRect layout = m_canvas->canvasLayoutRect();
    double zoom =
        std::min((content.width() - 56) / layout.width, (content.height() - 56) / layout.height);
    if (!std::isfinite(zoom))
        zoom = 1;
    m_canvas->setZoom(std::clamp(zoom, 0.0001, 1.0));
    updateStatus();
}

void EditorController::centerOutput() {
    const PixelRect output = outputRect();
    const PixelRect layout = m_canvas->canvasLayoutRect();
    const double zoom = m_canvas->zoom();
    // The range stays wide enough for this area as measured now, whatever the zoom later.
    m_scroll->setFocusRect(QRectF((output.x - layout.x) * zoom, (output.y - layout.y) * zoom,
                                  output.width * zoom, output.height * zoom));
    const QSize content = m_scroll->viewport()->size();
    const double midX = (output.x + output.width / 2 - layout.x) * zoom;
    const double midY = (output.y + output.height / 2 - layout.y) * zoom;
    m_scroll->horizontalScrollBar()->setValue(
        static_cast<int>(std::lround(midX - content.width() * 0.5)));
    m_scroll->verticalScrollBar()->setValue(
        static_cast<int>(std::lround(midY - content.height() * 0.5)));
}

std::optional<Rect> EditorController::displayedOutputFrame() const {
    if (!m_window)
        return std::nullopt;
    const double zoom = m_canvas->zoom();
    QRectF shown;
    if (const auto projection = m_canvas->outputProjection()) {
        shown = QRectF(0, 0, projection->pixelSize().width * zoom,
                       projection->pixelSize().height * zoom);
    } else {
        const PixelRect output = outputRect();
        const PixelRect layout = m_canvas->canvasLayoutRect();
        shown = QRectF((output.x - layout.x) * zoom, (output.y - layout.y) * zoom,
                       output.width * zoom, output.height * zoom);
    }
    shown.translate(m_canvas->mapToGlobal(QPointF(0, 0)));
    return screenSpace().fromQt(shown);
}

// Tools and options.

void EditorController::toolAction(EditorTool tool) {
    EditorTool chosen = tool;
    if (const auto recorded = m_toolVariants.find(tool); recorded != m_toolVariants.end())
        chosen = recorded->second;
    else if (EditorToolGroups::isVariant(tool, m_canvas->tool()))
        chosen = m_canvas->tool();
    m_canvas->setTool(chosen);
    if (tool == EditorTool::image)
        importImage();
    updateControls();
}

void EditorController::popUpToolMenu(const std::vector<EditorTool>& tools, QWidget* sender) {
    QMenu menu(sender);
    for (const EditorTool tool : tools) {
        QAction* item = menu.addAction(
            EditorToolGlyph::image(tool, ShapeFillStyle::outline, RedactionStyle::solid)
                .icon(Chrome::text().resolved()),
            EditorToolBar::label(tool), this, [this, tool] {
                m_canvas->setTool(tool);
                updateControls();
            });
        item->setCheckable(true);
        item->setChecked(tool == m_canvas->tool());
    }
    menu.exec(sender->mapToGlobal(QPoint(0, sender->height())));
}

void EditorController::showToolVariants(EditorTool tool, QWidget* sender) {
    popUpToolMenu(EditorToolGroups::variants(tool), sender);
}

void EditorController::showMoreTools(QWidget* sender) {
    popUpToolMenu(EditorToolGroups::precisionTools(), sender);
}

void EditorController::widthAction() {
    if (m_owner.isClosing())
        return;
    StrokeWidthSlider* slider = m_contextBar->widthSlider();
    const double width = std::round(slider->sliderPosition());
    if (!slider->isTrackingEdit()) {
        m_canvas->settings().lineWidth = width;
        m_canvas->applyStyleToSelection();
    } else if (const auto token = slider->editToken()) {
        m_canvas->previewStrokeWidth(width, *token);
    }
    updateControls();
}

void EditorController::showSaveOptions(QWidget* sender) {
    QMenu* menu = m_owner.saveMenu(sender);
    if (!menu)
        return;
    menu->exec(sender->mapToGlobal(QPoint(0, sender->height())));
    menu->deleteLater();
}

void EditorController::ratioAction(int index) {
    const auto& ratios = EditorContextBar::fixedRatios();
    if (index == static_cast<int>(ratios.size())) { // the custom ratio is typed in the inspector
        showProperties();
        return;
    }
    const std::optional<double> ratio =
        index >= 1 && index < static_cast<int>(ratios.size()) ? ratios[index] : std::nullopt;
    m_canvas->setCropRatio(ratio);
    if (const std::optional<PixelRect> draft = m_canvas->cropDraft(); draft && ratio)
        m_canvas->setCropBounds({draft->x, draft->y, draft->width, draft->width / *ratio});
    updateControls();
}

// Image import.

void EditorController::importImage() {
    importImage(EditorImageImport::Purpose::annotation);
}

void EditorController::importImage(EditorImageImport::Purpose purpose) {
    if (m_importing || m_owner.isClosing())
        return;
    const QString path = QFileDialog::getOpenFileName(
        m_window.get(),
        purpose == EditorImageImport::Purpose::background ? L10n::outputChooseBackground()
                                                          : L10n::toolImage(),
        SavePanelFolder::orDefault({}),
        QStringLiteral("Images (*.png *.jpg *.jpeg *.gif *.bmp *.webp *.tif *.tiff)"));
    if (path.isEmpty() || m_owner.isClosing())
        return;
    m_importing = true;
    m_tasks.spawn(importImage(path, purpose));
}

Task<void> EditorController::importImage(QString path, EditorImageImport::Purpose purpose) {
    co_await resumeOn(ThreadPool::blockingIO());
    const auto png = EditorImageImport::preparedPNG(path, purpose);
    co_await resumeOnMainThread();
    // The editor may have gone meanwhile: its scope's cancellation then ends the task here.
    checkCancellation();
    m_importing = false;
    if (m_owner.isClosing())
        co_return;
    QString message;
    if (!png)
        message = png.error();
    else if (purpose == EditorImageImport::Purpose::background ? !m_canvas->importBackground(*png)
                                                               : !m_canvas->importImage(*png))
        message = L10n::invalidDocument();
    if (message.isEmpty()) {
        updateControls();
    } else if (m_window && m_window->isVisible()) {
        QMessageBox::warning(m_window.get(), L10n::toolImage(), message);
    }
}

} // namespace vistrel
