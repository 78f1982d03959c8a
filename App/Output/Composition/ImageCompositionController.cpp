#include "App/Output/Composition/ImageCompositionController.h"

#include "App/Kit/Controls/ChromeTextButton.h"
#include "App/Kit/Controls/KeyboardPopUpButton.h"
#include "App/Kit/Controls/KeyboardSlider.h"
#include "App/Kit/Panels/SavePanelFolder.h"
#include "App/Output/Composition/CompositionInputModel.h"
#include "App/Output/Composition/CompositionWindow.h"
#include "App/Output/Export/ColorWell.h"
#include "App/Output/PreviewImageView.h"
#include "VistrelKit/ImageOutput/ImageCompositionLayout.h"
#include "VistrelKit/ImageOutput/OutputError.h"
#include "VistrelKit/ImageOutput/RenderCacheSource.h"
#include "VistrelKit/Localisation/L10n.h"

#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QProgressBar>
#include <QScreen>
#include <QTabBar>

namespace vistrel {

namespace {

using Mode = ImageCompositionConfiguration::Mode;
using Alignment = ImageCompositionConfiguration::Alignment;

constexpr int previewDimension = 800;

template <class T>
T orThrow(Result<T, RenderFailure> result) {
    if (!result)
        throw renderError(result.error());
    return std::move(result).value();
}

} // namespace

ImageCompositionConfiguration ImageCompositionController::initialConfiguration() {
    return {Mode::vertical, 2, 16, Alignment::center, 1.0, 0.5, InkColor{1, 1, 1}, 1.0};
}

bool ImageCompositionController::Request::operator==(const Request& other) const {
    return configuration == other.configuration && final == other.final &&
           ImageCompositionInputs::references(inputs) ==
               ImageCompositionInputs::references(other.inputs);
}

ImageCompositionController::ImageCompositionController()
    : ImageCompositionController(Services{}) {
}

ImageCompositionController::ImageCompositionController(Services services)
    : m_services(std::move(services)) {
}

ImageCompositionController::~ImageCompositionController() {
    delete m_window.data();
}

int ImageCompositionController::startedPreparations() const {
    return m_preparation ? m_preparation->startedCount() : 0;
}

CompositionWindow* ImageCompositionController::window() const {
    return m_window;
}

void ImageCompositionController::show(bool presentUI) {
    if (!presentUI)
        return;
    if (!m_window)
        createWindow();
    refresh();
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}

void ImageCompositionController::createWindow() {
    m_window = new CompositionWindow();
    QPointer<ImageCompositionController> self(this);
    m_window->onClosed = [self] {
        if (self)
            self->cancel();
    };
    m_model = new CompositionInputModel(
        {[this]() -> const Inputs& { return m_inputs; },
         [this]() -> const QHash<QString, QImage>& { return m_thumbs; },
         [this](int row) { return rowToken(row); }, [this] { return !m_finalizing && !m_loading; },
         [this](const QString& token, int row) { return acceptDrop(token, row); }},
        m_window);
    m_window->list->setModel(m_model);
    connectControls();
    showConfiguration();
    m_window->move(m_window->screen()->availableGeometry().center() - m_window->rect().center());
}

void ImageCompositionController::connectControls() {
    CompositionWindow* w = m_window;
    const auto changed = [this] { optionsChanged(); };
    connect(w->mode, &QTabBar::currentChanged, this, changed);
    connect(w->scale, &QComboBox::activated, this, changed);
    connect(w->spacing, &QLineEdit::editingFinished, this, changed);
    connect(w->columns, &QComboBox::activated, this, changed);
    connect(w->overlayOpacity, &QSlider::valueChanged, this, changed);
    connect(w->alignment, &QComboBox::activated, this, changed);
    connect(w->background, &ColorWell::colorChanged, this, changed);
    connect(w->backgroundOpacity, &QSlider::valueChanged, this, changed);
    connect(w->choose, &QAbstractButton::clicked, this, &ImageCompositionController::chooseFiles);
    connect(w->create, &QAbstractButton::clicked, this, &ImageCompositionController::createClicked);
    connect(w->up, &QAbstractButton::clicked, this, &ImageCompositionController::moveUp);
    connect(w->down, &QAbstractButton::clicked, this, &ImageCompositionController::moveDown);
    connect(w->remove, &QAbstractButton::clicked, this, &ImageCompositionController::removeInput);
}

// The controls show the configuration, so that nothing the configuration dropped stays shown.
void ImageCompositionController::showConfiguration() {
    if (!m_window)
        return;
    CompositionWindow* w = m_window;
    const QSignalBlocker blockers[] = {
        QSignalBlocker(w->mode),           QSignalBlocker(w->scale),
        QSignalBlocker(w->spacing),        QSignalBlocker(w->columns),
        QSignalBlocker(w->overlayOpacity), QSignalBlocker(w->alignment),
        QSignalBlocker(w->background),     QSignalBlocker(w->backgroundOpacity)};
    const ImageCompositionConfiguration& c = m_configuration;
    w->mode->setCurrentIndex(int(c.mode));
    w->scale->setCurrentIndex(std::clamp(int(std::lround(c.scale / 0.25)) - 1, 0, 3));
    w->spacing->setText(QString::number(c.spacing));
    w->columns->setCurrentIndex(std::clamp(int(c.columns) - 1, 0, 7));
    w->overlayOpacity->setValue(int(std::lround(c.overlayOpacity * 100)));
    w->alignment->setCurrentIndex(int(c.alignment));
    w->background->setColor(c.background.toQColor());
    w->backgroundOpacity->setValue(int(std::lround(c.backgroundOpacity * 100)));
}

void ImageCompositionController::optionsChanged() {
    if (!m_window)
        return;
    CompositionWindow* w = m_window;
    const int modeIndex = w->mode->currentIndex();
    if (modeIndex < 0 || modeIndex > 3)
        return;
    if (m_finalizing || m_loading) {
        // The controls are disabled meanwhile; a value that still arrives is dropped, and the
        // controls go back to what the configuration holds.
        showConfiguration();
        return;
    }
    const QColor colour = w->background->color().toRgb();
    const InkColor background = colour.isValid()
                                    ? InkColor{colour.redF(), colour.greenF(), colour.blueF()}
                                    : m_configuration.background;
    const int alignment = w->alignment->currentIndex();
    m_configuration =
        ImageCompositionConfiguration{Mode(modeIndex),
                                      w->columns->currentIndex() + 1,
                                      w->spacing->text().toDouble(),
                                      alignment < 0 ? Alignment::leading : Alignment(alignment),
                                      (w->scale->currentIndex() + 1) * 0.25,
                                      w->overlayOpacity->value() / 100.0,
                                      background,
                                      w->backgroundOpacity->value() / 100.0};
    request(false);
}

LatestImagePreparation<ImageCompositionController::Request, ImageCompositionController::Output>&
ImageCompositionController::preparation() {
    if (!m_preparation) {
        m_preparation = std::make_unique<
            LatestImagePreparation<Request, Output>>([](const Request& request) -> Output {
            const auto assets = ImageCompositionInputs::assets(request.inputs);
            if (!assets)
                throw OutputError(assets.error());
            const ImageCompositionLayout layout = orThrow(ImageCompositionLayout::make(
                ImageCompositionInputs::references(request.inputs), request.configuration));
            if (request.final)
                return orThrow(layout.makeDocument(*assets, L10n::compositionTitle()));
            return Preview{orThrow(layout.preview(*assets, previewDimension)), layout.pixelSize()};
        });
        QPointer<ImageCompositionController> self(this);
        m_preparation->setOnResult([self](const Request&, const auto& result) {
            if (self)
                self->delivered(result);
        });
    }
    return *m_preparation;
}

void ImageCompositionController::request(bool final) {
    if (!final)
        updateThumbnails();
    if (m_inputs.size() < ImageCompositionLayout::minimumInputs) {
        if (m_preparation)
            m_preparation->cancel();
        if (m_window)
            m_window->preview->clear();
        m_working = false;
        refresh();
        return;
    }
    Request next{m_inputs, m_configuration, final};
    if (m_lastRequest == next)
        return;
    m_lastRequest = next;
    m_working = true;
    preparation().request(std::move(next));
    refresh();
}

void ImageCompositionController::delivered(
    const LatestImagePreparation<Request, Output>::PreparationResult& result) {
    m_working = false;
    if (!result) {
        m_finalizing = false;
        m_lastRequest.reset();
        refresh();
        if (!isCancellation(result.error()))
            report(errorMessage(result.error()));
        return;
    }
    if (const auto* preview = std::get_if<Preview>(&*result)) {
        m_outputSize = preview->size;
        if (m_window)
            m_window->preview->setImage(preview->image);
        refresh();
        return;
    }
    m_publication = m_tasks.spawn(handOff(this, m_epoch, std::get<RenderSnapshot>(*result)));
}

void ImageCompositionController::report(const QString& message) {
    if (const auto handler = onError)
        handler(message);
}

void ImageCompositionController::createClicked() {
    if (m_finalizing || m_loading || m_inputs.size() < ImageCompositionLayout::minimumInputs ||
        !onComplete)
        return;
    m_finalizing = true;
    request(true);
}

Task<void> ImageCompositionController::handOff(QPointer<ImageCompositionController> self,
                                               QUuid epoch, RenderSnapshot document) {
    if (!self)
        co_return;
    std::exception_ptr failure;
    const auto complete = self->onComplete;
    if (self->m_epoch == epoch && complete && !isCancelled()) {
        self->m_publishing = true;
        try {
            co_await complete(std::move(document));
        } catch (...) {
            failure = std::current_exception();
        }
        co_await resumeOnMainThread();
    } else {
        failure = std::make_exception_ptr(CancellationError());
    }
    if (self)
        self->finishHandOff(epoch, failure);
}

void ImageCompositionController::finishHandOff(const QUuid& epoch, std::exception_ptr failure) {
    m_publishing = false;
    if (m_epoch == epoch) {
        if (!failure) {
            if (m_window)
                m_window->hide();
            clearInputs();
        } else {
            m_lastRequest.reset();
            if (!isCancellation(failure))
                report(errorMessage(failure));
        }
    }
    m_publication.reset();
    m_finalizing = false;
    refresh();
}

void ImageCompositionController::refresh() {
    if (!m_window)
        return;
    CompositionWindow* w = m_window;
    const bool enough = m_inputs.size() >= ImageCompositionLayout::minimumInputs;
    const bool loading = m_loading.has_value();
    // Options changed during a load or a creation would be dropped: they stay disabled then.
    const bool editable = !m_finalizing && !loading;
    w->create->setEnabled(enough && editable);
    if (m_working || m_finalizing) {
        w->status->setText(L10n::compositionLoading());
    } else if (enough) {
        w->status->setText(L10n::compositionDimensions(m_outputSize.width, m_outputSize.height,
                                                       qint64(m_inputs.size())));
    } else {
        w->status->setText(L10n::compositionEmpty());
    }
    w->spinner->setVisible(m_working || m_finalizing);
    {
        const QSignalBlocker blocker(w->mode);
        w->mode->setCurrentIndex(int(m_configuration.mode));
    }
    w->mode->setEnabled(editable);
    w->spacing->setEnabled(editable);
    w->scale->setEnabled(editable);
    w->columns->setEnabled(editable && m_configuration.mode == Mode::grid);
    w->overlayOpacity->setEnabled(editable && m_configuration.mode == Mode::overlay);
    w->alignment->setEnabled(editable);
    w->background->setEnabled(editable);
    w->backgroundOpacity->setEnabled(editable);
    w->choose->setEnabled(editable);
}

void ImageCompositionController::clearInputs() {
    if (m_thumbnails)
        m_thumbnails->cancel();
    m_thumbnailDigests.clear();
    m_thumbs.clear();
    m_inputs.clear();
    m_lastRequest.reset();
    if (m_window)
        m_window->preview->clear();
    reloadList();
    m_outputSize = PixelSize{};
}

void ImageCompositionController::cancel() {
    m_epoch = QUuid::createUuid();
    if (m_loading)
        m_loading->cancel();
    if (m_publication && !m_publishing)
        m_publication->cancel();
    if (m_preparation)
        m_preparation->cancel();
    m_finalizing = false;
    m_working = false;
    m_lastRequest.reset();
    if (m_window)
        m_window->hide();
    clearInputs();
    refresh();
}

Task<void> ImageCompositionController::waitUntilIdle() {
    if (m_loading) {
        const TaskHandle<void> loading = *m_loading;
        co_await loading.valueOnceEnded();
        co_await resumeOnMainThread();
    }
    if (m_preparation) {
        co_await m_preparation->waitUntilIdle();
        co_await resumeOnMainThread();
    }
    if (m_publication) {
        const TaskHandle<void> publication = *m_publication;
        co_await publication.valueOnceEnded();
        co_await resumeOnMainThread();
    }
}

ImageCompositionController::FileChooser ImageCompositionController::defaultFileChooser() {
    return [](QWidget* window, FilesChosen chosen) -> QDialog* {
        auto* dialog = new QFileDialog(window);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->setAcceptMode(QFileDialog::AcceptOpen);
        dialog->setFileMode(QFileDialog::ExistingFiles);
        dialog->setDirectory(SavePanelFolder::orDefault({}));
        dialog->setMimeTypeFilters({QStringLiteral("image/png"), QStringLiteral("image/jpeg"),
                                    QStringLiteral("image/tiff"), QStringLiteral("image/webp"),
                                    QStringLiteral("image/bmp"), QStringLiteral("image/gif")});
        QObject::connect(dialog, &QDialog::finished, dialog, [dialog, chosen](int result) {
            chosen(result == QDialog::Accepted ? dialog->selectedUrls() : QList<QUrl>());
        });
        dialog->open();
        return dialog;
    };
}

} // namespace vistrel
