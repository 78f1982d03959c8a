// The output choice, saving again or through the save dialog, and the export's end.

#include "App/Clips/ClipError.h"
#include "App/Clips/ClipWorkspace.h"
#include "App/Clips/Window/ClipDragButton.h"
#include "App/Clips/Window/ClipPanel.h"
#include "App/Clips/Window/ClipWindowController.h"
#include "App/Kit/Controls/ChromeTextButton.h"
#include "App/Kit/Controls/KeyboardPopUpButton.h"
#include "App/Kit/Panels/SavePanelFolder.h"
#include "App/Sound/ProductFeedback.h"
#include "VistrelKit/Clips/ClipExportGuidance.h"
#include "VistrelKit/Localisation/L10n.h"
#include "VistrelKit/Runtime/Cancellation.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>

namespace vistrel {

namespace {

bool isGIFTooLong(const ClipExportOptions& options, const ClipRange& range) {
    return options.format == ClipFormat::gif &&
           range.duration() > ClipExportGuidance::gifLongestSeconds;
}

QString extension(ClipFormat format) {
    return format == ClipFormat::gif ? QStringLiteral(".gif") : QStringLiteral(".mp4");
}

} // namespace

QString ClipWindowController::proposedFileName(ClipFormat format) const {
    const QString id = m_session.document().id.toString(QUuid::WithoutBraces).toUpper();
    return QStringLiteral("Capture-") + id.left(8) + extension(format);
}

void ClipWindowController::selectChoice(ClipOutputChoice choice) {
    m_views.format->setCurrentIndex(int(choice));
    m_lastSelectedChoice = choice;
}

// A GIF of a range over the limit opens the trim row and remembers the choice to go back to.
void ClipWindowController::formatChanged() {
    const ClipOutputChoice previous = m_lastSelectedChoice;
    m_lastSelectedChoice = selectedChoice();
    m_completedOutput.reset();
    if (isGIFTooLong(options(m_lastSelectedChoice), m_session.document().range)) {
        if (!m_formatBeforeRequiredTrim)
            m_formatBeforeRequiredTrim = previous;
        openTrim();
        setStatus(L10n::clipGIFTrimHelp());
        return;
    }
    m_formatBeforeRequiredTrim.reset();
    refresh();
}

std::pair<ClipSnapshot, ClipExportOptions> ClipWindowController::outputSelection() {
    requireResolvedTrim();
    ClipSnapshot snapshot = m_session.snapshot();
    const ClipExportOptions selected = options(selectedChoice());
    if (isGIFTooLong(selected, snapshot.document.range)) {
        openTrim();
        setStatus(L10n::clipGIFTrimHelp());
        throw ClipError(ClipFailure::gifRangeTooLong);
    }
    return {std::move(snapshot), selected};
}

// A lease on the default output folder when the file lies in it, else on the folder the
// earlier save of this format was granted.
std::unique_ptr<OutputFolderPreferences::Lease>
ClipWindowController::leaseFor(const QUrl& file) const {
    if (!m_services.outputFolders)
        return nullptr;
    if (auto lease = m_services.outputFolders->acquire(file))
        return lease;
    for (const auto& [format, destination] : m_destinations) {
        if (destination.file == file && destination.lease && destination.lease->hasOwner())
            return destination.lease->retain();
    }
    return nullptr;
}

void ClipWindowController::save(bool choosingDestination) {
    if (m_closing || m_outputTask)
        return;
    std::optional<std::pair<ClipSnapshot, ClipExportOptions>> selection;
    try {
        selection = outputSelection();
    } catch (const ClipError& error) {
        showError(error);
        return;
    }
    auto& [snapshot, selected] = *selection;
    const auto remembered = m_destinations.find(selected.format);
    if (!choosingDestination && remembered != m_destinations.end()) {
        const QUrl file = remembered->second.file;
        auto access = remembered->second.access ? remembered->second.access->retain() : nullptr;
        startExport(std::move(snapshot), selected, file, leaseFor(file), std::move(access));
        return;
    }
    saveWithDialog(snapshot, selected);
}

void ClipWindowController::saveWithDialog(const ClipSnapshot& snapshot,
                                          const ClipExportOptions& selected) {
    if (hasAttachedSheet())
        return;
    const auto remembered = m_destinations.find(selected.format);
    std::shared_ptr<OutputFolderPreferences::Lease> panelLease;
    if (m_services.outputFolders) {
        if (remembered != m_destinations.end())
            panelLease = m_services.outputFolders->acquire(remembered->second.file);
        if (!panelLease)
            panelLease = m_services.outputFolders->acquire();
    }
    const QString folder = remembered != m_destinations.end()
                               ? QFileInfo(remembered->second.file.toLocalFile()).absolutePath()
                           : panelLease ? panelLease->directoryPath()
                                        : SavePanelFolder::orDefault({});
    auto* dialog = new QFileDialog(m_panel.get());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setDirectory(folder);
    dialog->setNameFilter(selected.format == ClipFormat::gif ? QStringLiteral("GIF (*.gif)")
                                                             : QStringLiteral("MP4 (*.mp4)"));
    dialog->setDefaultSuffix(extension(selected.format).mid(1));
    dialog->selectFile(proposedFileName(selected.format));
    m_saveDialog = dialog;
    QPointer<ClipWindowController> self(this);
    connect(dialog, &QFileDialog::finished, this,
            [self, dialog, snapshot, selected, panelLease](int result) {
                const QStringList files = dialog->selectedFiles();
                if (!self || result != QDialog::Accepted || files.isEmpty())
                    return;
                const QUrl file = QUrl::fromLocalFile(files.front());
                auto access = std::make_unique<SaveLocationAccess>(file);
                if (self->m_closing || self->m_outputTask)
                    return;
                std::unique_ptr<OutputFolderPreferences::Lease> lease =
                    panelLease && panelLease->hasOwner() && panelLease->contains(file)
                        ? panelLease->retain()
                        : self->leaseFor(file);
                self->startExport(snapshot, selected, file, std::move(lease), std::move(access));
            });
    dialog->open();
}

void ClipWindowController::startExport(ClipSnapshot snapshot, ClipExportOptions selected, QUrl file,
                                       std::unique_ptr<OutputFolderPreferences::Lease> lease,
                                       std::unique_ptr<SaveLocationAccess> access) {
    if (m_closing || m_outputTask || !m_workspace)
        return;
    const QUuid request = QUuid::createUuid();
    m_outputRequest = request;
    m_completedOutput.reset();
    setStatus(L10n::clipExporting());
    m_views.cancelOutput->show();
    m_views.saveButton->setEnabled(false);
    // The completion owns the handles: they go when the export ends, whichever way.
    auto handles = std::make_shared<std::pair<std::unique_ptr<OutputFolderPreferences::Lease>,
                                              std::unique_ptr<SaveLocationAccess>>>(
        std::move(lease), std::move(access));
    QPointer<ClipWindowController> self(this);
    auto task = m_workspace->exportClip(
        snapshot, selected, file,
        [self, request, snapshot, selected, file, handles](std::exception_ptr error) {
            auto [lease, access] = std::move(*handles);
            if (self)
                self->exportEnded(request, snapshot, selected, file, std::move(lease),
                                  std::move(access), error);
        });
    // A refused export has ended already.
    if (m_outputRequest == request)
        m_outputTask = std::move(task);
}

void ClipWindowController::exportEnded(QUuid request, ClipSnapshot snapshot,
                                       ClipExportOptions selected, QUrl file,
                                       std::unique_ptr<OutputFolderPreferences::Lease> lease,
                                       std::unique_ptr<SaveLocationAccess> access,
                                       std::exception_ptr error) {
    if (m_outputRequest != request)
        return;
    m_outputRequest.reset();
    m_outputTask.reset();
    m_views.cancelOutput->hide();
    m_views.saveButton->setEnabled(true);
    const bool sameWindow = isSameWindow(snapshot, selected);
    if (error) {
        if (!sameWindow)
            return;
        if (isCancellationError(error))
            setStatus(L10n::clipCancelled());
        else
            showError(clipError(error));
        return;
    }
    ProductFeedback::raise(ProductFeedback::Event::saved);
    Destination& destination = m_destinations[selected.format];
    destination.file = file;
    destination.lease = std::move(lease);
    destination.access = std::move(access);
    if (!sameWindow)
        return;
    const QFileInfo written(file.toLocalFile());
    if (!written.isFile())
        return;
    m_completedOutput = CompletedOutput{snapshot.document, selected, written.size()};
    refreshOutputGuidance();
}

bool ClipWindowController::isSameWindow(const ClipSnapshot& snapshot,
                                        const ClipExportOptions& selected) const {
    return !m_closing && !isTrimRowVisible() && m_session.document() == snapshot.document &&
           options(selectedChoice()) == selected;
}

void ClipWindowController::cancelExport() {
    if (m_outputTask)
        m_outputTask->cancel();
}

} // namespace vistrel
