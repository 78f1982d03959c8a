// The save side of the export window: the recipe of its controls, the destination dialog in the
// default output folder, the write through the workspace's file writer, and what follows it.

#include "App/Output/Export/ImageExportController.h"

#include "App/Kit/Controls/KeyboardPopUpButton.h"
#include "App/Kit/Panels/SavePanelFolder.h"
#include "App/Output/Export/ColorWell.h"
#include "App/Output/Export/ExportFileOptions.h"
#include "App/Output/Export/ExportWindow.h"
#include "VistrelKit/Foundation/UserDefaults.h"
#include "VistrelKit/ImageOutput/OutputFileName.h"
#include "VistrelKit/ImageOutput/SaveLocationAccess.h"
#include "VistrelKit/Localisation/L10n.h"

#include <QApplication>
#include <QColorSpace>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>

namespace vistrel {

namespace {

bool fieldShows(const QLineEdit* field, std::int64_t value) {
    bool ok = false;
    return field->text().toLongLong(&ok) == value && ok;
}

// The matte in sRGB; white when it cannot be converted.
InkColor matteInk(const QColor& matte) {
    const QColor rgb = matte.toRgb();
    if (!rgb.isValid())
        return InkColor{1, 1, 1};
    return InkColor{rgb.redF(), rgb.greenF(), rgb.blueF()};
}

} // namespace

// What one save carries from the dialog to the end of its write.
struct ImageExportController::Save {
    ImageExportRecipe recipe;
    std::unique_ptr<OutputFolderPreferences::Lease> lease;
    std::unique_ptr<SaveLocationAccess> access;

    void end() {
        if (access)
            access->release();
        if (lease)
            lease->release();
    }
};

Result<ImageExportRecipe, RenderFailure> ImageExportController::makeRecipe() const {
    const PixelSize pixels = m_dimensions.pixels();
    if (!fieldShows(m_fileOptions->width(), pixels.width) ||
        !fieldShows(m_fileOptions->height(), pixels.height))
        return failure(ImageFailure::invalidSize);
    const Format format = m_fileOptions->selectedFormat();
    const double quality = format == Format::jpeg ? m_fileOptions->qualityFraction()
                                                  : ExportFileOptions::defaultQuality;
    return ImageExportRecipe::make(m_session->snapshot(), format, pixels, quality,
                                   matteInk(m_fileOptions->matte()->color()));
}

void ImageExportController::exportImage() {
    if (m_busy || m_retired || !m_host || !m_host->hasShot() || !m_host->hasWorkspace() ||
        !m_window)
        return;
    // A size still being typed counts: its edit ends first, as leaving the field would.
    for (QLineEdit* field : {m_fileOptions->width(), m_fileOptions->height()}) {
        if (field->hasFocus())
            changeSize(field);
    }
    auto recipe = makeRecipe();
    if (!recipe) {
        showStatus(L10n::uiInvalidExport());
        return;
    }
    auto save = std::make_shared<Save>(Save{*recipe, nullptr, nullptr});
    OutputFolderPreferences* folders = m_host->outputFolders();
    save->lease = folders ? folders->acquire() : nullptr;
    const DestinationRequest request{
        save->lease ? save->lease->directoryPath() : QString(),
        outputFileName(m_session->document().title,
                       ImageExportRecipe::fileExtension(recipe->format())),
        recipe->format()};
    setBusy(true);
    QPointer<ImageExportController> self(this);
    m_sheet =
        m_services.chooseDestination(m_window, request, [self, save](std::optional<QUrl> url) {
            if (!self) {
                save->end();
                return;
            }
            self->chosenDestination(save, std::move(url));
        });
}

void ImageExportController::chosenDestination(std::shared_ptr<Save> save, std::optional<QUrl> url) {
    PNGFileExports* exports = m_host->fileExports();
    if (!url || !m_host->hasShot() || !exports) {
        save->end();
        setBusy(false);
        return;
    }
    save->access = std::make_unique<SaveLocationAccess>(*url);
    showStatus(L10n::guideSaving());
    QPointer<ImageExportController> self(this);
    const std::shared_ptr<ImageExportHost> host = m_host;
    exports->save(save->recipe, host->cache(), *url, host->hold(),
                  [self, save, host](const PNGFileExportResult& result) {
                      save->end();
                      if (!result.isSaved())
                          host->reportOutputFailure(result.message());
                      if (self && !self->m_retired)
                          written(self, save, result);
                  });
}

void ImageExportController::written(QPointer<ImageExportController> self,
                                    const std::shared_ptr<Save>& save,
                                    const PNGFileExportResult& result) {
    self->setBusy(false);
    if (result.isSaved()) {
        self->saved(save->recipe);
        return;
    }
    self->showStatus(result.message());
}

void ImageExportController::saved(const ImageExportRecipe& recipe) {
    UserDefaults& defaults = *m_services.defaults;
    (void)defaults.set(QStringLiteral("export.format"),
                       ImageExportRecipe::rawValue(recipe.format()));
    (void)defaults.set(QStringLiteral("export.quality"), recipe.quality());
    (void)defaults.set(QStringLiteral("export.keepsAspect"), m_dimensions.keepsAspect);
    const std::shared_ptr<ImageExportHost> host = m_host;
    if (host->hasShot())
        host->showExportSuccess();
    closeForShot();
    if (host->hasShot() && host->savesAndCloses())
        host->closeShot();
}

ImageExportController::DestinationChooser ImageExportController::defaultDestinationChooser() {
    return [](QWidget* window, const DestinationRequest& request, Chosen chosen) -> QDialog* {
        auto* dialog = new QFileDialog(window);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->setWindowModality(Qt::WindowModal);
        dialog->setAcceptMode(QFileDialog::AcceptSave);
        dialog->setDirectory(SavePanelFolder::orDefault(request.directory));
        dialog->selectFile(request.proposedName);
        const bool png = request.format == Format::png;
        dialog->setMimeTypeFilters(
            {png ? QStringLiteral("image/png") : QStringLiteral("image/jpeg")});
        // A name typed without an extension gets the format's.
        dialog->setDefaultSuffix(ImageExportRecipe::fileExtension(request.format));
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
