#include "App/Guides/GuideStepEditorOwner.h"

#include "App/Editor/Window/EditorController.h"
#include "App/Editor/Window/EditorWindow.h"
#include "App/Kit/Chrome/Chrome.h"
#include "App/Shot/ShotScreens.h"
#include "App/Shot/ShotWorkspace.h"

#include "VistrelKit/Localisation/L10n.h"

#include <QGuiApplication>
#include <QMenu>
#include <QMessageBox>
#include <QScreen>

#include <algorithm>

namespace vistrel {

namespace {

constexpr Size largestImage{700, 450};

// A copy of the step's image under a new id: the editor's session is never the library's.
std::shared_ptr<DocumentSession> privateSession(const RenderSnapshot& image) {
    const ShotDocument& source = image.document();
    ShotDocument document = ShotDocument::make(QUuid::createUuid(), source.title, source.pixelSize);
    document.edits = source.edits;
    document.content = source.content;
    return std::make_shared<DocumentSession>(image.asset(), std::move(document), image.assets());
}

void showMessage(QWidget* window, const QString& message) {
    auto* alert =
        new QMessageBox(QMessageBox::Warning, QString(), message, QMessageBox::Ok, window);
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->setObjectName(QStringLiteral("guideStepFailure"));
    alert->setWindowModality(Qt::WindowModal);
    alert->open();
}

} // namespace

GuideStepEditorOwner::GuideStepEditorOwner(const RenderSnapshot& image,
                                           QPointer<ShotWorkspace> workspace)
    : m_session(privateSession(image))
    , m_workspace(std::move(workspace)) {
}

GuideStepEditorOwner::~GuideStepEditorOwner() = default;

QUuid GuideStepEditorOwner::id() const {
    return m_session->document().id;
}

void GuideStepEditorOwner::copyImage(std::optional<bool>) {
    if (!m_workspace || !m_editor || !m_editor->flushDraft())
        return;
    ShotWorkspace& workspace = *m_workspace;
    workspace.clipboard().copy(m_session->snapshot(), workspace.rendering().makeCache(),
                               workspace.references().hold(id()),
                               [](const ClipboardCopyResult& result) {
                                   if (result.kind() == ClipboardCopyResult::Kind::copied)
                                       Chrome::announce(L10n::copiedAnnouncement());
                               });
}

void GuideStepEditorOwner::saveImage(bool) {
    if (!m_editor || m_closing || m_editor->isCompleting())
        return;
    // The same road as Done: settle, apply, close.
    m_editor->done();
}

QMenu* GuideStepEditorOwner::saveMenu(QWidget* parent) {
    auto* menu = new QMenu(parent);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    EditorController* editor = m_editor;
    QObject::connect(menu->addAction(L10n::uiApplyStep()), &QAction::triggered, menu, [editor] {
        if (editor)
            editor->done();
    });
    return menu;
}

bool GuideStepEditorOwner::shouldFinishEditing() {
    if (!onApply)
        return true;
    const std::optional<QString> refused = onApply(m_session->snapshot());
    if (!refused)
        return true;
    if (m_editor && m_editor->window()) {
        const auto show = showError ? showError : &showMessage;
        show(m_editor->window(), *refused);
    }
    return false;
}

void GuideStepEditorOwner::finishEditing() {
    m_closing = true;
    if (onClose)
        onClose();
}

Rect GuideStepEditorOwner::displayedImageFrame() const {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const Rect base = screen ? ShotScreens::space().fromQt(QRectF(screen->availableGeometry()))
                             : Rect(0, 0, 1200, 800);
    const PixelRect bounds = m_session->document().renderedBounds();
    const double width = std::max(bounds.width, 1.0);
    const double height = std::max(bounds.height, 1.0);
    const double scale = std::min({largestImage.width / width, largestImage.height / height, 1.0});
    const Size shown{width * scale, height * scale};
    return Rect(base.midX() - shown.width / 2, base.midY() - shown.height / 2, shown.width,
                shown.height);
}

QScreen* GuideStepEditorOwner::displayScreen() const {
    return QGuiApplication::primaryScreen();
}

} // namespace vistrel
