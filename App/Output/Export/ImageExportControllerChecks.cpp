// The export window's own checks, run on a hidden run over a fixture image: a real controller
// in a detached root at the window's minimum size, driven through its controls.

#include "App/Editor/Canvas/EditorCanvas.h"
#include "App/Editor/Inspector/IdentityOutputStyle.h"
#include "App/Kit/Controls/KeyboardPopUpButton.h"
#include "App/Output/Export/ColorWell.h"
#include "App/Output/Export/ExportFileOptions.h"
#include "App/Output/Export/ImageExportController.h"
#include "App/Output/Export/MarkupDecorationInspector.h"
#include "App/Output/Export/TransparencyPreview.h"
#include "App/Output/PreviewImageView.h"
#include "App/Shell/ActivationPolicy.h"
#include "VistrelKit/Foundation/UserDefaults.h"
#include "VistrelKit/ImageOutput/OutputError.h"

#include <QGuiApplication>
#include <QLayout>
#include <QLineEdit>
#include <QTabBar>
#include <QWindow>

#include <cmath>

namespace vistrel {

namespace {

const QString minimumSize =
    QStringLiteral("export_minimum_size_keeps_preview_and_controls_separate");
const QString busyLock = QStringLiteral("export_busy_blocks_recipe_mutation_controls");
const QString keepsAspect = QStringLiteral("export_controls_keep_output_aspect");
const QString invalidSize = QStringLiteral("export_invalid_size_preserves_input_and_blocks_output");
const QString pngRows = QStringLiteral("export_png_hides_jpeg_only_controls");
const QString jpegFill = QStringLiteral("export_jpeg_uses_selected_transparency_fill");
const QString draftApart = QStringLiteral("export_appearance_draft_does_not_edit_source");
const QString reusedPreview = QStringLiteral("export_identical_controls_reuse_completed_preview");
const QString coalescedBurst = QStringLiteral("export_resize_burst_coalesces_to_latest_preview");
const QString retiredOnClose = QStringLiteral("export_source_close_retires_busy_owned_draft");
const QString noWindows = QStringLiteral("export_native_controls_create_no_windows");

ImageExportRecipe recipeOf(const ImageExportController& controller) {
    auto recipe = controller.makeRecipe();
    if (!recipe)
        std::visit([](auto failure) { throw OutputError(failure); }, recipe.error());
    return std::move(recipe).value();
}

QRect inRoot(const QWidget* widget, const QWidget* root) {
    return QRect(widget->mapTo(root, QPoint(0, 0)), widget->size());
}

void setWidth(ImageExportController& controller, std::int64_t width) {
    QLineEdit* field = controller.fileOptions()->width();
    field->setText(QString::number(width));
    controller.changeSize(field);
}

void selectFormat(ImageExportController& controller, ImageExportRecipe::Format format) {
    controller.fileOptions()->format()->setCurrentIndex(
        format == ImageExportRecipe::Format::png ? 0 : 1);
    controller.changeFormat();
}

bool jpegRowsHidden(const ImageExportController& controller, bool hidden) {
    const std::vector<QWidget*>& rows = controller.fileOptions()->jpegRows();
    return std::all_of(rows.begin(), rows.end(),
                       [hidden](const QWidget* row) { return row->isHidden() == hidden; });
}

// A root that never shows gets no resize events: each layout is applied by hand, outermost
// first, as showing would.
void layOutSubtree(QWidget& root) {
    if (root.layout())
        root.layout()->activate();
    for (QWidget* child : root.findChildren<QWidget*>())
        if (child->layout())
            child->layout()->activate();
}

} // namespace

Task<std::map<QString, bool>> ImageExportController::functionalChecks(ImageAsset::Pointer asset) {
    if (!ActivationPolicy::shared().isHiddenRun())
        co_return std::map<QString, bool>{{QStringLiteral("export_hidden_guard"), false}};
    const qsizetype windowsBefore = QGuiApplication::topLevelWindows().size();

    const PixelSize size = asset->pixelSize();
    const RenderSnapshot snapshot(
        asset, ShotDocument::make(QUuid::createUuid(), QStringLiteral("Export fixture"), size),
        DocumentAssets::empty());
    QWidget root;
    root.setFixedSize(850, 580);
    const std::shared_ptr<UserDefaults> defaults = UserDefaults::inMemory();
    Services services;
    services.defaults = defaults;
    services.makeInspector = MarkupDecorationInspector::factory(defaults.get());
    auto made = make(nullptr, snapshot, std::move(services), &root);
    if (!made)
        std::visit([](auto failure) { throw OutputError(failure); }, made.error());
    ImageExportController& controller = **made;
    layOutSubtree(root);

    std::map<QString, bool> result;
    {
        const QRect preview = inRoot(controller.previewHost(), &root);
        const QRect detail = inRoot(controller.detailHost(), &root);
        result[minimumSize] = preview.width() > 100 && detail.width() >= 326 &&
                              preview.x() + preview.width() <= detail.x() &&
                              root.rect().contains(detail);
    }

    controller.setBusy(true);
    result[busyLock] = !controller.fileOptions()->width()->isEnabled() &&
                       !controller.fileOptions()->format()->isEnabled() &&
                       !controller.tabs()->isEnabled();
    controller.setBusy(false);

    controller.fileOptions()->aspect()->setChecked(true);
    controller.changeAspect();
    setWidth(controller, size.width < 2 ? 1 : size.width / 2);
    {
        const ImageExportRecipe recipe = recipeOf(controller);
        const double wanted = double(size.width) / double(size.height);
        const double made = double(recipe.pixelSize().width) / double(recipe.pixelSize().height);
        result[keepsAspect] = std::abs(made - wanted) < 0.02;
    }

    {
        QLineEdit* width = controller.fileOptions()->width();
        width->setText(QStringLiteral("-2"));
        controller.changeSize(width);
        result[invalidSize] = width->text() == QStringLiteral("-2") && !controller.makeRecipe();
        controller.updateDimensions();
    }

    selectFormat(controller, Format::png);
    result[pngRows] =
        jpegRowsHidden(controller, true) && recipeOf(controller).format() == Format::png;

    selectFormat(controller, Format::jpeg);
    controller.fileOptions()->matte()->setColor(QColor::fromRgbF(0.2f, 0.4f, 0.6f));
    controller.changeFormat();
    {
        const ImageExportRecipe recipe = recipeOf(controller);
        result[jpegFill] = jpegRowsHidden(controller, false) && recipe.format() == Format::jpeg &&
                           recipe.background().hexRGB().toLower() == QStringLiteral("#336699");
    }

    {
        OutputStyle framed = identityOutputStyle();
        framed.frame = OutputFrame();
        controller.canvas().setOutputStyle(framed, DocumentAssets::empty());
        const auto& drafted = controller.draft().document().edits.output;
        result[draftApart] = !snapshot.document().edits.output && drafted && drafted->frame;
    }

    co_await controller.previewsIdle();
    const int started = controller.startedPreviews();
    for (int round = 0; round < 50; ++round)
        controller.updateDimensions();
    co_await controller.previewsIdle();
    result[reusedPreview] = controller.startedPreviews() == started;

    for (std::int64_t width = 201; width <= 250; ++width)
        setWidth(controller, width);
    co_await controller.previewsIdle();
    result[coalescedBurst] = controller.startedPreviews() - started < 3 &&
                             controller.dimensions().pixels().width == 250 &&
                             !controller.preview()->image().isNull();

    controller.setBusy(true);
    controller.closeForShot();
    co_await controller.previewsIdle();
    result[retiredOnClose] = controller.isRetired() && !controller.hasPreviewRequest();

    result[noWindows] = QGuiApplication::topLevelWindows().size() == windowsBefore &&
                        !QGuiApplication::focusWindow();
    co_return result;
}

} // namespace vistrel
