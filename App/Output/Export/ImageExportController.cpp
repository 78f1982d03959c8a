#include "App/Output/Export/ImageExportController.h"

#include "App/Editor/Canvas/EditorCanvas.h"
#include "App/Kit/Chrome/ChromeFont.h"
#include "App/Kit/Controls/ChromeTextButton.h"
#include "App/Kit/Controls/KeyboardPopUpButton.h"
#include "App/Kit/Controls/KeyboardSlider.h"
#include "App/Kit/Panels/SavePanelFolder.h"
#include "App/Output/Export/ColorWell.h"
#include "App/Output/Export/ExportFileOptions.h"
#include "App/Output/Export/ExportWindow.h"
#include "App/Output/Export/TransparencyPreview.h"
#include "App/Output/PreviewImageView.h"
#include "Platform/Pasteboard/InMemoryPasteboard.h"
#include "VistrelKit/ImageOutput/ExportBackgroundImage.h"
#include "VistrelKit/ImageOutput/OutputError.h"
#include "VistrelKit/ImageOutput/RenderCacheSource.h"
#include "VistrelKit/Localisation/L10n.h"
#include "VistrelKit/Output/OutputProjection.h"
#include "VistrelKit/Rendering/ImageRenderer.h"
#include "VistrelKit/Runtime/ThreadPool.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QTabBar>
#include <QVBoxLayout>

#include <cmath>

namespace vistrel {

namespace {

constexpr int margin = 16;
constexpr int sideColumnWidth = 356;
constexpr int previewLimit = 1'200;

Result<PixelSize, RenderFailure> naturalSize(const ShotDocument& document) {
    const auto projection = OutputProjection::make(document.outputRect(), document.edits.output);
    if (!projection)
        return failure(projection.error());
    return projection->pixelSize();
}

// The larger side at most 1,200 pixels, never enlarged.
PixelSize previewSize(PixelSize pixels) {
    const double scale =
        std::min(double(previewLimit) / double(std::max(pixels.width, pixels.height)), 1.0);
    return {std::max<std::int64_t>(1, std::llround(double(pixels.width) * scale)),
            std::max<std::int64_t>(1, std::llround(double(pixels.height) * scale))};
}

// A decimal integer: an optional sign and digits, nothing else.
std::optional<std::int64_t> parsedInteger(const QString& text) {
    static const QRegularExpression integer(QStringLiteral("^[+-]?[0-9]+$"));
    if (!integer.match(text).hasMatch())
        return std::nullopt;
    bool ok = false;
    const qlonglong value = text.toLongLong(&ok);
    return ok ? std::optional<std::int64_t>(value) : std::nullopt;
}

QString describe(const RenderFailure& failure) {
    return std::visit([](auto reason) { return errorDescription(reason); }, failure);
}

} // namespace

bool ImageExportController::Request::operator==(const Request& other) const {
    return pixels == other.pixels && snapshot.asset() == other.snapshot.asset() &&
           snapshot.document().edits == other.snapshot.document().edits;
}

Result<std::unique_ptr<ImageExportController>, RenderFailure>
ImageExportController::make(std::shared_ptr<ImageExportHost> host, const RenderSnapshot& snapshot,
                            Services services, QWidget* detachedRoot) {
    VISTREL_TRY(const PixelSize natural, naturalSize(snapshot.document()));
    const auto dimensions = ImageExportDimensions::make(natural);
    if (!dimensions)
        return failure(dimensions.error());
    return std::unique_ptr<ImageExportController>(new ImageExportController(
        std::move(host), snapshot, std::move(services), *dimensions, detachedRoot));
}

ImageExportController::ImageExportController(std::shared_ptr<ImageExportHost> host,
                                             const RenderSnapshot& snapshot, Services services,
                                             ImageExportDimensions dimensions,
                                             QWidget* detachedRoot)
    : m_host(std::move(host))
    , m_services(std::move(services))
    , m_pasteboard(std::make_unique<InMemoryPasteboard>())
    , m_session(std::make_shared<DocumentSession>(snapshot.asset(), snapshot.document(),
                                                  snapshot.assets()))
    , m_expectedEdits(snapshot.document().edits)
    , m_dimensions(dimensions) {
    m_canvas = std::make_unique<EditorCanvas>(
        m_session, EditorCanvas::Services{.objectPasteboard = m_pasteboard.get(),
                                          .prohibitedActivation = detachedRoot != nullptr});
    if (!detachedRoot) {
        m_window = new ExportWindow();
        m_window->setAttribute(Qt::WA_DeleteOnClose, false);
        m_window->resize(1'000, 700);
        m_window->setMinimumSize(850, 580);
        m_window->setWindowTitle(L10n::exportImage() + QStringLiteral(" \u2014 ") +
                                 snapshot.document().title);
        m_window->shouldClose = [this] { return !m_busy; };
        m_window->canExport = [this] { return !m_busy && !m_retired; };
        m_window->exportImage = [this] { exportImage(); };
        m_window->onClosed = [this] {
            retire();
            if (const auto closed = onClose)
                closed();
        };
    }
    buildContent(detachedRoot ? detachedRoot : m_window.data());
    connectControls();
    changeTab();
    changeFormat();
    changeQuality();
    QPointer<ImageExportController> self(this);
    m_session->setOnChange([self] {
        if (self)
            self->appearanceChanged();
    });
    appearanceChanged();
}

ImageExportController::~ImageExportController() {
    retire();
    delete m_window.data();
}

QWidget* ImageExportController::window() const {
    return m_window.data();
}

void ImageExportController::buildContent(QWidget* root) {
    m_root = root;
    auto* content = new QVBoxLayout(root);
    content->setContentsMargins(margin, margin, margin, margin);
    content->setSpacing(margin);
    content->addWidget(buildMainArea(root), 1);
    content->addWidget(buildBottomBar(root));
}

QWidget* ImageExportController::buildMainArea(QWidget* root) {
    auto* main = new QWidget(root);
    auto* columns = new QHBoxLayout(main);
    columns->setContentsMargins(0, 0, 0, 0);
    columns->setSpacing(margin);

    m_previewHost = new TransparencyPreview(main);
    auto* previewInset = new QVBoxLayout(m_previewHost);
    previewInset->setContentsMargins(margin, margin, margin, margin);
    m_preview = new PreviewImageView(m_previewHost);
    m_preview->setAccessibleName(L10n::clipPreview());
    previewInset->addWidget(m_preview);
    columns->addWidget(m_previewHost, 1);

    auto* side = new QWidget(main);
    side->setFixedWidth(sideColumnWidth);
    auto* stack = new QVBoxLayout(side);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(12);
    m_tabs = new QTabBar(side);
    m_tabs->addTab(L10n::uiDecorate());
    m_tabs->addTab(L10n::uiFileOptions());
    m_tabs->setExpanding(true);
    stack->addWidget(m_tabs);
    m_detailHost = new QWidget(side);
    m_detailHost->setMinimumHeight(320);
    auto* detail = new QVBoxLayout(m_detailHost);
    detail->setContentsMargins(0, 0, 0, 0);
    stack->addWidget(m_detailHost, 1);
    m_fileOptions = new ExportFileOptions(*m_services.defaults, m_detailHost);
    // The box shows the remembered choice; the size follows it from the start.
    m_dimensions.keepsAspect = m_fileOptions->aspect()->isChecked();
    m_note = new QLabel(L10n::uiExportDraft(), side);
    m_note->setWordWrap(true);
    QFont small = m_note->font();
    small.setPointSize(11);
    m_note->setFont(small);
    m_note->setForegroundRole(QPalette::PlaceholderText);
    stack->addWidget(m_note);
    m_apply = new ChromeTextButton(L10n::uiApplyToDocument(), side);
    stack->addWidget(m_apply, 0, Qt::AlignLeft);
    columns->addWidget(side);

    if (m_services.makeInspector) {
        QPointer<ImageExportController> self(this);
        m_inspector = m_services.makeInspector(ExportInspectorRequest{
            m_canvas.get(), m_session, m_host ? m_host->presetRoot() : std::nullopt,
            [self] {
                if (self)
                    self->chooseBackgroundImage();
            },
            [self] { return self && !self->m_busy && !self->m_retired; }});
    }
    if (!m_inspector) {
        // Without an inspector there is nothing to decorate with: the file options stand alone.
        m_tabs->setTabEnabled(0, false);
        m_tabs->setCurrentIndex(1);
    }
    return main;
}

QWidget* ImageExportController::buildBottomBar(QWidget* root) {
    auto* bar = new QWidget(root);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    m_status = new QLabel(bar);
    m_status->setWordWrap(true);
    const QFont digits = ChromeFont::tabularDigits(11);
    m_status->setFont(digits);
    m_status->setMaximumHeight(QFontMetrics(digits).lineSpacing() * 3);
    row->addWidget(m_status, 1);
    m_cancel = new ChromeTextButton(L10n::cancel(), bar);
    m_cancel->setShortcut(QKeySequence(Qt::Key_Escape));
    row->addWidget(m_cancel);
    m_save = new ChromeTextButton(L10n::exportImage(), bar);
    m_save->setEmphasized(true);
    row->addWidget(m_save);
    return bar;
}

void ImageExportController::connectControls() {
    ExportFileOptions* options = m_fileOptions;
    connect(m_tabs, &QTabBar::currentChanged, this, &ImageExportController::changeTab);
    connect(options->format(), &QComboBox::activated, this, &ImageExportController::changeFormat);
    for (QLineEdit* field : {options->width(), options->height()})
        connect(field, &QLineEdit::editingFinished, this, [this, field] { changeSize(field); });
    connect(options->aspect(), &QCheckBox::toggled, this, &ImageExportController::changeAspect);
    connect(options->scale(), &QComboBox::activated, this, &ImageExportController::changeScale);
    connect(options->quality(), &QSlider::valueChanged, this,
            &ImageExportController::changeQuality);
    connect(options->matte(), &ColorWell::colorChanged, this, &ImageExportController::changeMatte);
    connect(m_apply, &QAbstractButton::clicked, this, &ImageExportController::applyAppearance);
    connect(m_cancel, &QAbstractButton::clicked, this, &ImageExportController::cancel);
    connect(m_save, &QAbstractButton::clicked, this, &ImageExportController::exportImage);
}

void ImageExportController::show() {
    if (!m_window || m_retired)
        return;
    if (!m_window->isVisible())
        m_window->move(m_window->screen()->availableGeometry().center() -
                       m_window->rect().center());
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}

void ImageExportController::showStatus(const QString& text) {
    m_status->setText(text);
}

void ImageExportController::appearanceChanged() {
    if (m_retired)
        return;
    const auto natural = naturalSize(m_session->document());
    if (!natural) {
        showStatus(describe(natural.error()));
        return;
    }
    if (*natural != m_dimensions.base()) {
        if (const auto rebased = m_dimensions.rebase(*natural); !rebased) {
            showStatus(errorDescription(rebased.error()));
            return;
        }
    }
    updateDimensions();
}

void ImageExportController::updateDimensions() {
    const PixelSize pixels = m_dimensions.pixels();
    m_fileOptions->width()->setText(QString::number(pixels.width));
    m_fileOptions->height()->setText(QString::number(pixels.height));
    showStatus(QStringLiteral("%1 \u00d7 %2 px \u00b7 %3")
                   .arg(pixels.width)
                   .arg(pixels.height)
                   .arg(m_fileOptions->format()->currentText()));
    if (m_retired)
        return;
    Request request{pixels, m_session->snapshot()};
    if (m_lastPreviewRequest == request)
        return;
    m_lastPreviewRequest = request;
    preparation().request(std::move(request));
}

LatestImagePreparation<ImageExportController::Request, QImage>&
ImageExportController::preparation() {
    if (!m_preparation) {
        m_preparation =
            std::make_unique<LatestImagePreparation<Request, QImage>>([](const Request& request) {
                auto image = ImageRenderer::render(request.snapshot, previewSize(request.pixels));
                if (!image)
                    throw renderError(image.error());
                return std::move(image).value();
            });
        QPointer<ImageExportController> self(this);
        m_preparation->setOnResult([self](const Request&, const auto& result) {
            if (self && !self->m_retired)
                self->previewPrepared(result);
        });
    }
    return *m_preparation;
}

void ImageExportController::previewPrepared(
    const LatestImagePreparation<Request, QImage>::PreparationResult& result) {
    if (result) {
        m_preview->setImage(*result);
        return;
    }
    m_lastPreviewRequest.reset();
    if (!isCancellation(result.error()))
        showStatus(errorMessage(result.error()));
}

int ImageExportController::startedPreviews() const {
    return m_preparation ? m_preparation->startedCount() : 0;
}

Task<void> ImageExportController::previewsIdle() const {
    if (!m_preparation)
        return []() -> Task<void> { co_return; }();
    return m_preparation->waitUntilIdle();
}

void ImageExportController::changeTab() {
    const bool decorating = m_tabs->currentIndex() == 0 && m_inspector;
    QLayout* detail = m_detailHost->layout();
    while (QLayoutItem* item = detail->takeAt(0)) {
        if (QWidget* shown = item->widget())
            shown->hide();
        delete item;
    }
    QWidget* shown = decorating ? m_inspector->view() : m_fileOptions;
    shown->setParent(m_detailHost);
    detail->addWidget(shown);
    if (!decorating)
        static_cast<QVBoxLayout*>(detail)->addStretch(1);
    shown->show();
    m_apply->setVisible(decorating);
}

void ImageExportController::changeFormat() {
    const bool jpeg = m_fileOptions->selectedFormat() == Format::jpeg;
    for (QWidget* row : m_fileOptions->jpegRows())
        row->setVisible(jpeg);
    changeMatte();
    updateDimensions();
}

void ImageExportController::changeQuality() {
    m_fileOptions->qualityValue()->setText(
        QStringLiteral("%1%").arg(std::lround(m_fileOptions->qualityFraction() * 100)));
}

void ImageExportController::changeMatte() {
    const bool jpeg = m_fileOptions->selectedFormat() == Format::jpeg;
    m_previewHost->setFlatColor(jpeg ? std::optional(m_fileOptions->matte()->color())
                                     : std::nullopt);
}

void ImageExportController::changeAspect() {
    m_dimensions.keepsAspect = m_fileOptions->aspect()->isChecked();
}

void ImageExportController::changeSize(QLineEdit* field) {
    if (m_busy)
        return;
    const std::optional<std::int64_t> value = parsedInteger(field->text());
    if (!value) {
        showStatus(L10n::uiInvalidExport());
        return;
    }
    const auto changed = field == m_fileOptions->width() ? m_dimensions.setWidth(*value)
                                                         : m_dimensions.setHeight(*value);
    if (!changed) {
        showStatus(L10n::uiInvalidExport());
        return;
    }
    updateDimensions();
}

void ImageExportController::changeScale() {
    if (!m_dimensions.setScale(m_fileOptions->selectedScale())) {
        showStatus(L10n::uiInvalidExport());
        return;
    }
    updateDimensions();
}

void ImageExportController::cancel() {
    if (!m_busy)
        closeForShot();
}

void ImageExportController::setBusy(bool busy) {
    m_busy = busy;
    m_tabs->setEnabled(!busy);
    m_fileOptions->setBusy(busy);
    m_save->setEnabled(!busy);
    m_apply->setEnabled(!busy);
}

void ImageExportController::applyAppearance() {
    std::optional<RenderSnapshot> shot;
    if (!m_busy && m_host && m_host->hasShot())
        shot = m_host->composedSnapshot();
    if (!shot || shot->document().edits != m_expectedEdits) {
        showStatus(L10n::uiInvalidExport());
        return;
    }
    EditState edits = shot->document().edits;
    edits.canvas = m_session->document().edits.canvas;
    edits.output = m_session->document().edits.output;
    if (!m_host->commit(edits, m_session->assets())) {
        showStatus(L10n::uiInvalidExport());
        return;
    }
    m_expectedEdits = edits;
    showStatus(L10n::uiApplied());
}

void ImageExportController::chooseBackgroundImage() {
    if (m_busy || !m_window || m_retired)
        return;
    QPointer<ImageExportController> self(this);
    m_sheet = m_services.chooseImage(m_window, [self](std::optional<QUrl> url) {
        if (!self || !url || self->m_retired)
            return;
        if (self->m_importing)
            self->m_importing->cancel();
        self->m_importing = self->m_tasks.spawn(importing(self, url->toLocalFile()));
    });
}

Task<void> ImageExportController::importing(QPointer<ImageExportController> self, QString path) {
    co_await resumeOn(ThreadPool::shared());
    const Result<QByteArray, RenderFailure> png = ExportBackgroundImage::pngData(path);
    co_await resumeOnMainThread();
    checkCancellation();
    if (self && !self->m_retired)
        self->backgroundImported(png);
}

void ImageExportController::backgroundImported(const Result<QByteArray, RenderFailure>& png) {
    if (!png) {
        showStatus(describe(png.error()));
        return;
    }
    if (const auto imported = m_canvas->importBackground(*png); !imported) {
        showStatus(errorDescription(imported.error()));
        return;
    }
    if (m_inspector)
        m_inspector->rebuildOutputInspector();
}

void ImageExportController::retire() {
    if (m_retired)
        return;
    m_retired = true;
    m_pasteboard->clearContents();
    if (m_preparation)
        m_preparation->cancel();
    m_lastPreviewRequest.reset();
    if (m_importing)
        m_importing->cancel();
    m_canvas->releaseMosaicOverlays();
    m_session->setOnChange({});
}

void ImageExportController::closeForShot() {
    if (m_retired)
        return;
    retire();
    if (m_sheet)
        m_sheet->done(QDialog::Rejected);
    if (m_window) {
        m_window->onClosed = {};
        m_window->shouldClose = {};
        m_window->canExport = {};
        m_window->exportImage = {};
        m_window->close();
    }
    if (const auto closed = onClose)
        closed();
}

ImageExportController::ImageChooser ImageExportController::defaultImageChooser() {
    return [](QWidget* window, Chosen chosen) -> QDialog* {
        auto* dialog = new QFileDialog(window);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->setWindowModality(Qt::WindowModal);
        dialog->setAcceptMode(QFileDialog::AcceptOpen);
        dialog->setFileMode(QFileDialog::ExistingFile);
        dialog->setDirectory(SavePanelFolder::orDefault({}));
        dialog->setMimeTypeFilters({QStringLiteral("image/png"), QStringLiteral("image/jpeg"),
                                    QStringLiteral("image/tiff"), QStringLiteral("image/webp"),
                                    QStringLiteral("image/bmp"), QStringLiteral("image/gif")});
        QObject::connect(dialog, &QDialog::finished, dialog, [dialog, chosen](int result) {
            const QList<QUrl> urls = dialog->selectedUrls();
            chosen(result == QDialog::Accepted && !urls.isEmpty() ? std::optional(urls.first())
                                                                  : std::nullopt);
        });
        dialog->open();
        return dialog;
    };
}

} // namespace vistrel
