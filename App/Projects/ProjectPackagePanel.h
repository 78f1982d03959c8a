#pragma once

#include <QFileDialog>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

class QCheckBox;

namespace vistrel {

// Where the user saves a shot as a project, and whether its stored text goes with it.
struct ProjectDestination {
    QUrl url;
    bool includeStoredText = false;
};

// A file dialog in which a "*.vistrel" folder (or a folder of another package extension, such
// as a guide's) is one item, as a document is: choosing it, or opening it by a double click,
// picks the package instead of entering it. Saving always names a package, adding the extension
// to a name without it, and offers to include the stored text.
class ProjectPackagePanel : public QFileDialog {
    Q_OBJECT

public:
    enum class Purpose { open, save };

    ProjectPackagePanel(Purpose purpose, QWidget* parent, const QString& title,
                        const QString& folder, const QString& proposedName = {});
    // An open panel for the packages of another extension, shown with `filter`.
    ProjectPackagePanel(QWidget* parent, const QString& title, const QString& folder,
                        const QString& extension, const QString& filter);

    // The chosen package, once the panel was accepted.
    const QString& chosenPackage() const { return m_chosen; }
    bool includesStoredText() const;

    // The save panel, modal: the destination chosen, none when cancelled.
    static std::optional<ProjectDestination>
    chooseDestination(QWidget* parent, const QString& folder, const QString& proposedName);
    // The open panel, shown without blocking; `chosen` receives the package.
    static void chooseToOpen(const QString& title, const QString& folder, const QString& filter,
                             std::function<void(std::optional<QString>)> chosen);
    // The same for the packages of `extension` ("captureguide" for guides).
    static void choosePackageToOpen(const QString& extension, const QString& title,
                                    const QString& folder, const QString& filter,
                                    std::function<void(std::optional<QString>)> chosen);

    void accept() override;

private:
    // The package the current choice names, if it names one.
    std::optional<QString> namedPackage() const;
    void choose(const QString& package);
    bool hasPackageExtension(const QString& path) const;
    void watchEnteredPackages();

    const Purpose m_purpose;
    const QString m_extension;
    QCheckBox* m_includeStoredText = nullptr;
    QString m_chosen;
};

} // namespace vistrel
