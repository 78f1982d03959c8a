#include "App/Library/RecentPrompts.h"

#include "App/Kit/Chrome/ChromeFont.h"

#include "VistrelKit/Localisation/L10n.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vistrel {

void askInSheet(QWidget* window, RecentTextPrompt prompt,
                std::function<void(std::optional<QString>)> done) {
    auto* sheet = new QDialog(window);
    sheet->setObjectName(QStringLiteral("recent.sheet"));
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->setWindowModality(Qt::WindowModal);
    sheet->setWindowTitle(prompt.message);
    auto* layout = new QVBoxLayout(sheet);
    layout->setContentsMargins(20, 18, 20, 14);
    layout->setSpacing(8);
    auto* message = new QLabel(prompt.message);
    message->setFont(ChromeFont::interface(13, QFont::DemiBold));
    layout->addWidget(message);
    if (!prompt.informative.isEmpty()) {
        auto* informative = new QLabel(prompt.informative);
        informative->setFont(ChromeFont::interface(11));
        informative->setWordWrap(true);
        informative->setMaximumWidth(320);
        layout->addWidget(informative);
    }
    auto* field = new QLineEdit(prompt.text);
    field->setObjectName(QStringLiteral("recent.sheet.field"));
    field->setFixedSize(320, 24);
    field->selectAll();
    layout->addWidget(field);
    auto* buttons = new QDialogButtonBox;
    QPushButton* apply = buttons->addButton(L10n::apply(), QDialogButtonBox::AcceptRole);
    apply->setDefault(true);
    buttons->addButton(L10n::cancel(), QDialogButtonBox::RejectRole);
    QObject::connect(buttons, &QDialogButtonBox::accepted, sheet, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, sheet, &QDialog::reject);
    layout->addWidget(buttons);
    // The text is read only when Apply ends the sheet.
    QObject::connect(sheet, &QDialog::finished, sheet, [done, field](int result) {
        done(result == QDialog::Accepted ? std::optional(field->text()) : std::nullopt);
    });
    sheet->open();
    field->setFocus();
}

void chooseExportFolder(QWidget* window, std::function<void(std::optional<QString>)> done) {
    auto* panel = new QFileDialog(window);
    panel->setObjectName(QStringLiteral("recent.exportFolder"));
    panel->setAttribute(Qt::WA_DeleteOnClose);
    panel->setWindowModality(Qt::WindowModal);
    panel->setFileMode(QFileDialog::Directory);
    panel->setOption(QFileDialog::ShowDirsOnly);
    panel->setLabelText(QFileDialog::Accept, L10n::libraryBulkExport());
    panel->setWindowTitle(L10n::libraryBulkExport());
    QObject::connect(panel, &QFileDialog::finished, panel, [done, panel](int result) {
        const QStringList chosen = panel->selectedFiles();
        done(result == QDialog::Accepted && !chosen.isEmpty() ? std::optional(chosen.first())
                                                              : std::nullopt);
    });
    panel->open();
}

} // namespace vistrel
