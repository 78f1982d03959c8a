// Saving the guide as a package and exporting it as one PDF or a folder of PNG pages.

#include "App/Guides/GuideController.h"

#include "App/Guides/GuideContentType.h"
#include "App/Kit/Controls/ChromeTextButton.h"

#include "VistrelKit/Guides/GuidePackage.h"
#include "VistrelKit/Localisation/L10n.h"

#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QMenu>

namespace vistrel {

namespace {

constexpr QSize helpSize{380, 52};

QString helpText(std::optional<GuideExports::Format> format, qsizetype steps) {
    if (!format)
        return L10n::uiGuidePackageHelp();
    const QString count = QString::number(steps);
    return *format == GuideExports::Format::pdf ? L10n::uiGuidePDFHelp(count)
                                                : L10n::uiGuidePNGHelp(count);
}

QString nameFilter(std::optional<GuideExports::Format> format) {
    if (!format)
        return GuideContentType::dialogFilter();
    return *format == GuideExports::Format::pdf ? QStringLiteral("PDF (*.pdf)") : QString();
}

// A window-modal save dialog with the words of the export under it.
void chooseInDialog(QWidget* window, const GuideExportRequest& request,
                    std::function<void(std::optional<QString>)> chosen) {
    auto* dialog = new QFileDialog(window, L10n::uiExportGuide());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    // The desktop's own dialog would enter a package rather than name it.
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    if (const QString filter = nameFilter(request.format); !filter.isEmpty())
        dialog->setNameFilter(filter);
    dialog->selectFile(request.proposedName);
    auto* help = new QLabel(request.help, dialog);
    help->setWordWrap(true);
    help->setFixedSize(helpSize);
    help->setAccessibleName(request.help);
    if (auto* grid = qobject_cast<QGridLayout*>(dialog->layout()))
        grid->addWidget(help, grid->rowCount(), 0, 1, grid->columnCount());
    QObject::connect(dialog, &QFileDialog::fileSelected, dialog,
                     [chosen](const QString& path) { chosen(path); });
    dialog->open();
}

} // namespace

QString GuideController::proposedName(const QString& title,
                                      std::optional<GuideExports::Format> format) {
    QString name = title.isEmpty() ? QStringLiteral("Guide") : title;
    name.replace(QLatin1Char('/'), QLatin1Char('-'));
    if (!format)
        return name + QLatin1Char('.') + GuidePackage::fileExtension;
    return name + (*format == GuideExports::Format::pdf ? QStringLiteral(".pdf")
                                                        : QStringLiteral("-pages"));
}

void GuideController::showExportOptions() {
    auto* menu = new QMenu(m_exportButton);
    menu->setObjectName(QStringLiteral("guideExportMenu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    connect(menu->addAction(QStringLiteral("PDF")), &QAction::triggered, this,
            [this] { chooseExport(GuideExports::Format::pdf); });
    connect(menu->addAction(L10n::outputImage() + QStringLiteral(" · PNG")), &QAction::triggered,
            this, [this] { chooseExport(GuideExports::Format::pngPages); });
    menu->popup(m_exportButton->mapToGlobal(QPoint(0, m_exportButton->height())));
}

void GuideController::chooseExport(std::optional<GuideExports::Format> format) {
    if (!commitFields() || !window())
        return;
    auto snapshot = m_session->snapshot();
    if (!snapshot)
        return;
    const GuideExportRequest request{
        format, proposedName(m_session->document().title, format),
        helpText(format, qsizetype(snapshot->document().steps.size()))};
    const auto choose =
        m_services.chooseDestination ? m_services.chooseDestination : &chooseInDialog;
    QPointer<GuideController> self(this);
    // What is written is the guide as it was when the dialog opened.
    choose(window(), request,
           [self, format, guide = std::move(snapshot).value()](std::optional<QString> path) {
               if (!self || !path || path->isEmpty())
                   return;
               const bool queued = self->m_files->exportGuide(
                   guide, QUrl::fromLocalFile(*path), format,
                   [self](const GuideFileOperations::Outcome& outcome) {
                       if (self)
                           self->showError(outcome ? L10n::guideExported()
                                                   : outcome.error().message);
                   });
               // A full or retired queue: the guide was not written.
               if (!queued)
                   self->showError(errorDescription(GuideFailure::capacity));
           });
}

} // namespace vistrel
