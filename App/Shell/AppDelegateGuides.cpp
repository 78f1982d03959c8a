// Guide and project commands: new guides from open shots, opening and importing guide and
// project packages, the guide library, and saving the key guide or shot as a package.

#include "App/Shell/AppDelegate.h"

#include "App/Guides/GuideContentType.h"
#include "App/Kit/Panels/SavePanelFolder.h"
#include "App/Projects/ProjectContentType.h"
#include "App/Projects/ProjectPackagePanel.h"
#include "App/Shell/ShellAlert.h"

#include "VistrelKit/Guides/GuideDrafts.h"
#include "VistrelKit/Guides/GuidePackage.h"
#include "VistrelKit/Localisation/L10n.h"

#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QWidget>

namespace vistrel {

namespace {

constexpr std::size_t openGuideLimit = 16;
constexpr std::size_t guideShotLimit = 64;
constexpr std::size_t guideImportLimit = 4;

const QString guideFilter = GuideContentType::dialogFilter();
const QString projectFilter = ProjectContentType::dialogFilter();

// The guides folder sits beside the store's folder.
QString guidesRoot(const QString& storeRoot) {
    QDir store(storeRoot);
    return QDir::cleanPath(store.absoluteFilePath(QStringLiteral("../Guides")));
}

// A free-standing open panel in which a guide package is one item.
void chooseWithPanel(const QString& title, const QString& folder, const QString& filter,
                     std::function<void(std::optional<QString>)> chosen) {
    ProjectPackagePanel::choosePackageToOpen(GuidePackage::fileExtension, title,
                                             SavePanelFolder::orDefault(folder), filter,
                                             std::move(chosen));
}

} // namespace

std::shared_ptr<ShellGuides> AppDelegate::guideSystem() {
    if (!m_guideSystem && m_makeGuides && m_workspace)
        m_guideSystem = m_makeGuides(guidesRoot(m_workspace->storeRoot()));
    return m_guideSystem;
}

void AppDelegate::showGuideError(const QString& message) {
    QMessageBox alert;
    prepareAlert(alert, QMessageBox::Warning, message);
    alert.setObjectName(QStringLiteral("guideFailure"));
    alert.addButton(L10n::ok(), QMessageBox::AcceptRole);
    m_runAlert(alert);
}

// The open shots' settled snapshots in creation order; none when an editor refuses.
std::optional<std::vector<RenderSnapshot>> AppDelegate::settledOpenShots() {
    std::vector<RenderSnapshot> snapshots;
    for (const auto& shot : m_workspace->orderedShots()) {
        auto settled = m_workspace->settledSnapshot(shot.id);
        if (!settled) {
            if (settled.error() == ShellShotWorkspace::SettleRefusal::composingText)
                QApplication::beep();
            return std::nullopt;
        }
        snapshots.push_back(std::move(settled).value());
    }
    return snapshots;
}

void AppDelegate::createGuide() {
    if (m_terminating || !m_workspace || !guideSystem())
        return;
    const std::size_t open = m_workspace->orderedShots().size();
    if (open == 0 || open > guideShotLimit)
        return;
    if (auto snapshots = settledOpenShots())
        createGuideFromSnapshots(std::move(*snapshots));
}

void AppDelegate::createGuideFromSnapshots(std::vector<RenderSnapshot> snapshots) {
    const auto guides = guideSystem();
    if (!guides || snapshots.empty() || snapshots.size() > guideShotLimit)
        return;
    std::unique_ptr<GuideSession> session = guides->makeGuide(L10n::guideTitle());
    try {
        for (const RenderSnapshot& snapshot : snapshots)
            session->append(snapshot);
    } catch (const GuideError& error) {
        showGuideError(error.description());
        return;
    }
    presentGuide(std::move(session));
}

void AppDelegate::presentGuide(std::unique_ptr<GuideSession> session) {
    const auto guides = guideSystem();
    if (m_terminating || !guides || !session)
        return;
    const QUuid id = session->id();
    if (const auto open = m_guides.find(id); open != m_guides.end()) {
        GuideEditor& editor = *open->second;
        editor.bringForward();
        editor.refresh();
        editor.saveDraft();
        return;
    }
    if (m_guides.size() >= openGuideLimit) {
        showGuideError(GuideError(GuideError::Kind::capacity).description());
        return;
    }
    std::unique_ptr<GuideEditor> editor = guides->makeEditor(std::move(session));
    QPointer<AppDelegate> self(this);
    editor->onClose = [self, id] {
        if (self)
            self->m_guides.erase(id);
    };
    GuideEditor& shown = *editor;
    m_guides.emplace(id, std::move(editor));
    shown.bringForward();
    shown.refresh();
    // Every presented guide is written as its draft at once.
    shown.saveDraft();
}

void AppDelegate::showGuideLibrary() {
    const auto guides = guideSystem();
    if (m_terminating || !guides)
        return;
    QPointer<AppDelegate> self(this);
    guides->showLibrary([self](QString path) {
        if (self)
            self->importGuide(path);
    });
}

void AppDelegate::openGuide() {
    const auto guides = guideSystem();
    if (m_terminating || !guides)
        return;
    QPointer<AppDelegate> self(this);
    const auto choose = m_choosePackage ? m_choosePackage : &chooseWithPanel;
    choose(L10n::guideOpen(), guides->root(), guideFilter, [self](std::optional<QString> path) {
        if (self && path)
            self->importGuide(*path);
    });
}

void AppDelegate::importGuide(const QString& path) {
    const auto guides = guideSystem();
    if (m_terminating || !guides || m_guideImports.size() >= guideImportLimit)
        return;
    const QUuid importID = QUuid::createUuid();
    const TaskHandle<void> task = m_tasks.spawn(
        runGuideImport(QPointer<AppDelegate>(this), guides, m_guideImportTail, importID, path));
    m_guideImports.emplace(importID, task);
    m_guideImportTail = task;
}

Task<void> AppDelegate::runGuideImport(QPointer<AppDelegate> self,
                                       std::shared_ptr<ShellGuides> guides,
                                       std::optional<TaskHandle<void>> predecessor, QUuid importID,
                                       QString path) {
    // Imports run one at a time, in the order they were asked for.
    if (predecessor)
        co_await predecessor->value();
    std::optional<QString> failure;
    try {
        std::unique_ptr<GuideSession> session = co_await guides->read(path);
        if (!GuideDrafts::keepsIdentity(path, guides->root(), session->id()))
            session = session->renewed();
        if (self && !self->m_terminating)
            self->presentGuide(std::move(session));
        else if (self && !guides->submitDraft(*session))
            throw GuideError(GuideError::Kind::capacity);
    } catch (const GuideError& error) {
        failure = error.description();
    } catch (const std::exception& error) {
        failure = QString::fromUtf8(error.what());
    }
    if (!self)
        co_return;
    if (failure) {
        if (self->m_terminating)
            self->m_guideImportFailures.append(*failure);
        else
            self->showGuideError(*failure);
    }
    self->m_guideImports.erase(importID);
}

void AppDelegate::openProject() {
    if (m_terminating || !m_makeProjects)
        return;
    QPointer<AppDelegate> self(this);
    const auto choose = m_choosePackage ? m_choosePackage : &ProjectPackagePanel::chooseToOpen;
    choose(L10n::projectOpen(), QString(), projectFilter, [self](std::optional<QString> path) {
        if (self && path)
            self->importProject(*path);
    });
}

ShellProjects* AppDelegate::projectOperations() {
    if (!m_projects && m_workspace && m_makeProjects)
        m_projects = m_makeProjects();
    return m_projects.get();
}

void AppDelegate::importProject(const QString& path) {
    ShellProjects* projects = m_terminating ? nullptr : projectOperations();
    if (!projects) {
        if (m_terminating && m_makeProjects)
            showGuideError(L10n::projectInvalid());
        return;
    }
    QPointer<AppDelegate> self(this);
    const bool accepted = projects->open(
        path, [self] { return self && !self->m_terminating; },
        [self](ShellProjects::Outcome outcome) {
            if (self && outcome.error)
                self->showGuideError(*outcome.error);
        });
    if (!accepted)
        showGuideError(L10n::projectInvalid());
}

GuideEditor* AppDelegate::keyGuide() const {
    QWidget* key = QApplication::activeWindow();
    for (const auto& [id, editor] : m_guides) {
        if (key && editor->window() == key)
            return editor.get();
    }
    return nullptr;
}

void AppDelegate::saveProject() {
    if (GuideEditor* guide = keyGuide()) {
        guide->chooseExport();
        return;
    }
    if (m_workspace)
        m_workspace->runShotCommand(QApplication::activeWindow(),
                                    ShellShotWorkspace::ShotCommand::saveProject);
}

} // namespace vistrel
