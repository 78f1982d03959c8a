// The guide window's step commands: adding steps from image files, moving, dragging and
// removing them, and editing a step's image in the shot editor.

#include "App/Guides/GuideController.h"

#include "App/Editor/Window/EditorController.h"
#include "App/Editor/Window/EditorWindow.h"
#include "App/Guides/GuideStepEditorOwner.h"
#include "App/Guides/GuideStepList.h"

#include "VistrelKit/Foundation/Json.h"
#include "VistrelKit/Localisation/L10n.h"
#include "VistrelKit/Runtime/ThreadPool.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMimeData>
#include <QTimer>

#include <algorithm>

namespace vistrel {

namespace {

constexpr qsizetype maximumChosenImages = 64;

// The chosen file as a step image: a new shot titled by the file's name.
Task<Result<RenderSnapshot, ImageFailure>> decodedStepImage(QString path) {
    co_await resumeOn(ThreadPool::blockingIO());
    auto asset = ImageAsset::fromFile(path);
    co_await resumeOnMainThread();
    if (!asset)
        co_return failure(asset.error());
    const ImageAsset::Pointer& image = *asset;
    ShotDocument document = ShotDocument::make(
        QUuid::createUuid(), QFileInfo(path).completeBaseName(), image->pixelSize());
    co_return RenderSnapshot(image, std::move(document), DocumentAssets());
}

void chooseImagesInDialog(QWidget* window, std::function<void(QStringList)> chosen) {
    auto* dialog = new QFileDialog(window, L10n::guideAddImages());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setFileMode(QFileDialog::ExistingFiles);
    dialog->setNameFilter(QStringLiteral("Images (*.png *.jpg *.jpeg *.tif *.tiff)"));
    QObject::connect(dialog, &QFileDialog::filesSelected, dialog,
                     [chosen](const QStringList& files) { chosen(files); });
    dialog->open();
}

} // namespace

void GuideController::addImages() {
    if (!commitFields() || !m_imports.empty() || !window())
        return;
    const auto choose = m_services.chooseImages ? m_services.chooseImages : &chooseImagesInDialog;
    QPointer<GuideController> self(this);
    choose(window(), [self](QStringList paths) {
        if (!self || paths.isEmpty() || !self->m_imports.empty())
            return;
        const qsizetype steps = qsizetype(self->m_session->document().steps.size());
        if (paths.size() > maximumChosenImages ||
            steps + paths.size() > GuideDocument::maximumSteps)
            return;
        const QUuid importID = QUuid::createUuid();
        self->m_imports.emplace(importID,
                                self->m_tasks.spawn(self->runImport(importID, std::move(paths))));
    });
}

Task<void> GuideController::runImport(QUuid importID, QStringList paths) {
    QPointer<GuideController> self(this);
    for (const QString& path : paths) {
        auto image = co_await decodedStepImage(path);
        if (!self)
            co_return;
        if (!image) {
            showError(errorDescription(GuideWorkFailure(image.error())));
            break;
        }
        auto appended = m_session->append(*image);
        if (!appended) {
            showError(errorDescription(appended.error()));
            break;
        }
        select(*appended);
    }
    // The last added step shows selected.
    refresh();
    m_imports.erase(importID);
}

void GuideController::move(int offset) {
    if (!commitFields())
        return;
    const auto index = selectedIndex();
    if (!index)
        return;
    const qsizetype target = *index + offset;
    GuideDocument next = m_session->document();
    if (target < 0 || target >= qsizetype(next.steps.size()))
        return;
    std::swap(next.steps[std::size_t(*index)], next.steps[std::size_t(target)]);
    m_session->commit(next);
    refresh();
}

void GuideController::removeStep() {
    if (!commitFields() || !m_selectedID)
        return;
    GuideDocument next = m_session->document();
    std::erase_if(next.steps, [&](const GuideStep& step) { return step.id == *m_selectedID; });
    m_session->commit(next);
    const auto& steps = m_session->document().steps;
    select(steps.empty() ? std::nullopt : std::optional(steps.front().id));
    refresh();
}

QMimeData* GuideController::stepMimeData(int row) const {
    const auto& steps = m_session->document().steps;
    if (row < 0 || row >= int(steps.size()))
        return nullptr;
    auto* data = new QMimeData;
    data->setData(stepMimeType, QByteArray::fromStdString(encodeUuid(steps[std::size_t(row)].id)));
    return data;
}

bool GuideController::acceptsDropFrom(const QObject* source) const {
    return source == m_table && !m_closePending;
}

bool GuideController::acceptDrop(const QMimeData& data, int row) {
    if (!commitFields())
        return false;
    const QUuid id = QUuid::fromString(QString::fromUtf8(data.data(stepMimeType)));
    GuideDocument next = m_session->document();
    const auto dragged = std::find_if(next.steps.begin(), next.steps.end(),
                                      [&](const GuideStep& step) { return step.id == id; });
    if (id.isNull() || dragged == next.steps.end())
        return false;
    const qsizetype from = dragged - next.steps.begin();
    const GuideStep step = *dragged;
    next.steps.erase(dragged);
    const qsizetype insertion =
        std::clamp<qsizetype>(from < row ? row - 1 : row, 0, qsizetype(next.steps.size()));
    next.steps.insert(next.steps.begin() + insertion, step);
    if (!m_session->commit(next))
        return false;
    refresh();
    return true;
}

void GuideController::editStep() {
    if (!commitFields() || m_stepEditor || !m_selectedID || !m_services.makeStepEditor)
        return;
    const auto snapshot = m_session->snapshot();
    if (!snapshot)
        return;
    const auto& steps = snapshot->document().steps;
    const auto step = std::find_if(steps.begin(), steps.end(), [&](const GuideStep& candidate) {
        return candidate.id == m_selectedID;
    });
    if (step == steps.end())
        return;
    const auto image = snapshot->resources().constFind(step->resourceID);
    if (image == snapshot->resources().cend())
        return;
    const QUuid stepID = step->id;
    m_stepOwner = std::make_unique<GuideStepEditorOwner>(*image, m_workspace);
    QPointer<GuideController> self(this);
    m_stepOwner->onApply = [self, stepID](const RenderSnapshot& edited) -> std::optional<QString> {
        if (!self || self->m_closing || self->m_closePending)
            return L10n::guideInvalid();
        if (auto replaced = self->m_session->replaceImage(stepID, edited); !replaced)
            return errorDescription(replaced.error());
        return std::nullopt;
    };
    m_stepOwner->onClose = [self] {
        // The editor is closing from inside its own event: it goes once that has returned.
        QTimer::singleShot(0, self, [self] {
            if (self)
                self->stepEditorClosed();
        });
    };
    m_stepEditor = m_services.makeStepEditor(*m_stepOwner);
    if (!m_stepEditor) {
        m_stepOwner.reset();
        return;
    }
    m_stepOwner->setEditor(m_stepEditor.get());
    m_stepOwner->showError = m_services.showError;
    QPointer<EditorController> editor(m_stepEditor.get());
    m_stepOwner->session()->setOnChange([editor] {
        if (!editor)
            return;
        editor->canvas().update();
        editor->updateControls();
    });
    m_stepEditor->show(false);
}

void GuideController::stepEditorClosed() {
    m_stepEditor.reset();
    m_stepOwner.reset();
    refresh();
    if (QWidget* shown = window()) {
        shown->raise();
        shown->activateWindow();
    }
}

} // namespace vistrel
