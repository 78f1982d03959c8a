// The built-in check of project file work, run hidden by the object-editing probe.

#include "App/Projects/ProjectFileOperations.h"

#include "VistrelKit/Runtime/ParkedContinuation.h"

#include <QApplication>
#include <QFileInfo>
#include <QWidget>

#include <algorithm>
#include <stdexcept>

namespace vistrel {

namespace {

bool anyWindowVisible() {
    const QWidgetList windows = QApplication::topLevelWidgets();
    return std::any_of(windows.begin(), windows.end(),
                       [](const QWidget* window) { return window->isVisible(); });
}

QString invalidRequest() {
    return errorDescription(ProjectPackageFailure::invalid);
}

} // namespace

Task<std::map<QString, bool>>
ProjectFileOperations::verifyPrivatePersistence(ProjectWorkspace& workspace,
                                                ImageAsset::Pointer asset, QString root) {
    // The probe's contract: hidden, inactive, nothing on screen.
    Q_ASSERT(qApp && !QApplication::activeWindow() && !anyWindowVisible());
    const qsizetype windowCount = QApplication::topLevelWidgets().size();

    ProjectFileOperations operations;
    DocumentSession shot(asset, QStringLiteral("Owned project"));
    shot.setKept(true);
    const QUrl package = QUrl::fromLocalFile(root + QStringLiteral("/Owned.vistrel"));
    std::map<QString, bool> checks;

    // Accepted and retired in one turn of the main thread: in flight when retirement comes.
    const ParkedContinuation<Result<ProjectPackage::Exported, ProjectRequestFailure>> saved;
    if (!operations.save(shot.snapshot(), package, false, workspace,
                         [saved](auto result) { saved.resume(std::move(result)); }))
        saved.resume(failure(ProjectRequestFailure{invalidRequest()}));
    operations.retire();
    if (const auto result = co_await saved; !result)
        throw std::runtime_error(result.error().message.toStdString());
    const QStringList failures = co_await operations.prepareToTerminate();
    checks[QStringLiteral("project_owner_keeps_accepted_export_through_retirement")] =
        failures.isEmpty() && operations.requestsInFlight() == 0 &&
        QFileInfo::exists(package.toLocalFile());
    operations.resume();
    operations.m_state->terminationFailures.clear();

    const ParkedContinuation<Result<QUuid, ProjectRequestFailure>> opened;
    if (!operations.open(
            package, workspace, [] { return false; },
            [opened](auto result) { opened.resume(std::move(result)); }))
        opened.resume(failure(ProjectRequestFailure{invalidRequest()}));
    const auto imported = co_await opened;
    if (!imported)
        throw std::runtime_error(imported.error().message.toStdString());
    (void)co_await operations.prepareToTerminate();
    const ShotDocument stored = co_await workspace.storedDocument(*imported);
    checks[QStringLiteral("project_owner_import_is_durable_without_presenting_window")] =
        stored.id != shot.document().id && stored.title == shot.document().title &&
        operations.requestsInFlight() == 0 && !workspace.isShotOpen(*imported) &&
        QApplication::topLevelWidgets().size() == windowCount;
    co_return checks;
}

} // namespace vistrel
