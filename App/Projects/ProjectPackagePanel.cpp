#include "App/Projects/ProjectPackagePanel.h"

#include "App/Projects/ProjectContentType.h"

#include "VistrelKit/Localisation/L10n.h"
#include "VistrelKit/Projects/ProjectPackage.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QGridLayout>

namespace vistrel {

namespace {

// The desktop's own dialog would enter a package rather than pick it.
void openAsPackageDialog(QFileDialog& panel) {
    panel.setOption(QFileDialog::DontUseNativeDialog);
    panel.setAcceptMode(QFileDialog::AcceptOpen);
    panel.setFileMode(QFileDialog::ExistingFile);
}

void showToOpen(ProjectPackagePanel* panel, std::function<void(std::optional<QString>)> chosen) {
    panel->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(panel, &QDialog::finished, panel, [panel, chosen](int result) {
        if (result == QDialog::Accepted && !panel->chosenPackage().isEmpty())
            chosen(panel->chosenPackage());
    });
    panel->open();
}

} // namespace

ProjectPackagePanel::ProjectPackagePanel(Purpose purpose, QWidget* parent, const QString& title,
                                         const QString& folder, const QString& proposedName)
    : QFileDialog(parent, title, folder, ProjectContentType::dialogFilter())
    , m_purpose(purpose)
    , m_extension(ProjectPackage::fileExtension) {
    setObjectName(purpose == Purpose::save ? QStringLiteral("projectSavePanel")
                                           : QStringLiteral("projectOpenPanel"));
    if (purpose == Purpose::save) {
        setOption(QFileDialog::DontUseNativeDialog);
        setAcceptMode(QFileDialog::AcceptSave);
        setFileMode(QFileDialog::AnyFile);
        selectFile(proposedName);
        m_includeStoredText = new QCheckBox(L10n::projectIncludeStoredText(), this);
        m_includeStoredText->setObjectName(QStringLiteral("projectIncludeStoredText"));
        if (auto* grid = qobject_cast<QGridLayout*>(layout()))
            grid->addWidget(m_includeStoredText, grid->rowCount(), 0, 1, grid->columnCount());
    } else {
        openAsPackageDialog(*this);
    }
    watchEnteredPackages();
}

ProjectPackagePanel::ProjectPackagePanel(QWidget* parent, const QString& title,
                                         const QString& folder, const QString& extension,
                                         const QString& filter)
    : QFileDialog(parent, title, folder, filter)
    , m_purpose(Purpose::open)
    , m_extension(extension) {
    setObjectName(QStringLiteral("packageOpenPanel"));
    openAsPackageDialog(*this);
    watchEnteredPackages();
}

void ProjectPackagePanel::watchEnteredPackages() {
    connect(this, &QFileDialog::directoryEntered, this, [this](const QString& entered) {
        if (hasPackageExtension(entered))
            choose(entered);
    });
}

bool ProjectPackagePanel::hasPackageExtension(const QString& path) const {
    const QFileInfo item(path);
    return !item.completeBaseName().isEmpty() && item.suffix().toLower() == m_extension;
}

bool ProjectPackagePanel::includesStoredText() const {
    return m_includeStoredText && m_includeStoredText->isChecked();
}

std::optional<QString> ProjectPackagePanel::namedPackage() const {
    const QString selected = selectedFiles().value(0);
    if (selected.isEmpty())
        return std::nullopt;
    const QFileInfo item(selected);
    if (m_purpose == Purpose::open)
        return hasPackageExtension(selected) && item.isDir() ? std::optional(selected)
                                                             : std::nullopt;
    if (hasPackageExtension(selected))
        return selected;
    // A plain folder typed while saving is entered, as in any save dialog.
    if (item.isDir())
        return std::nullopt;
    return selected + QLatin1Char('.') + m_extension;
}

void ProjectPackagePanel::choose(const QString& package) {
    m_chosen = QFileInfo(package).absoluteFilePath();
    done(QDialog::Accepted);
}

void ProjectPackagePanel::accept() {
    if (const auto package = namedPackage())
        choose(*package);
    else
        QFileDialog::accept();
}

std::optional<ProjectDestination>
ProjectPackagePanel::chooseDestination(QWidget* parent, const QString& folder,
                                       const QString& proposedName) {
    ProjectPackagePanel panel(Purpose::save, parent, L10n::projectSave(), folder, proposedName);
    if (panel.exec() != QDialog::Accepted || panel.chosenPackage().isEmpty())
        return std::nullopt;
    return ProjectDestination{QUrl::fromLocalFile(panel.chosenPackage()),
                              panel.includesStoredText()};
}

void ProjectPackagePanel::chooseToOpen(const QString& title, const QString& folder, const QString&,
                                       std::function<void(std::optional<QString>)> chosen) {
    showToOpen(new ProjectPackagePanel(Purpose::open, nullptr, title, folder), std::move(chosen));
}

void ProjectPackagePanel::choosePackageToOpen(const QString& extension, const QString& title,
                                              const QString& folder, const QString& filter,
                                              std::function<void(std::optional<QString>)> chosen) {
    showToOpen(new ProjectPackagePanel(nullptr, title, folder, extension, filter),
               std::move(chosen));
}

} // namespace vistrel
