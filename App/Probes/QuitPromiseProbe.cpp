#include "App/Probes/QuitPromiseProbe.h"

#include "App/Shot/ShotImageView.h"

#include "VistrelKit/Foundation/FileIO.h"
#include "VistrelKit/Foundation/Json.h"
#include "VistrelKit/Foundation/PngEncoder.h"
#include "VistrelKit/ImageOutput/OutputError.h"
#include "VistrelKit/ImageOutput/OutputFileName.h"

#include <QDateTime>

namespace vistrel {

QuitPromiseProbe::QuitPromiseProbe(Ending ending)
    : QuitProbe({.folderPrefix = QStringLiteral("Vistrel-QuitPromise-"),
                 .title = QStringLiteral("Hidden Quit/drag"),
                 .invisibilityError = errorDescription(ImageFailure::encoding),
                 .namesRootFirst = true},
                std::move(ending)) {
}

const std::vector<std::string>& QuitPromiseProbe::itemTypes() {
    static const std::vector<std::string> types{"public.file-url", "public.png"};
    return types;
}

Task<std::uint64_t> QuitPromiseProbe::startPendingOutput(const Shot& shot) {
    ShotWorkspace& workspace = *shot.workspace;
    ShotController& controller = *shot.controller;
    const RenderSnapshot snapshot = shot.session->snapshot();
    // The drag's own render: the file a drop receives.
    const std::optional<QByteArray> png =
        PngEncoder::encode(workspace.rendering().render(snapshot));
    if (!png)
        throw OutputError(ImageFailure::encoding);
    const QString fileName = outputFileName(snapshot.document().title, QStringLiteral("png"));
    folder().writeAtomically(QStringLiteral("expected.png"), *png);

    const QString storedSource = folder().file(
        QStringLiteral("store/") + QString::fromStdString(encodeUuid(snapshot.document().id)) +
        QStringLiteral("/source.png"));
    const auto source = FileIO::readBounded(storedSource, ImageAsset::maximumImageFileBytes);
    if (!source)
        throw OutputError(source.error().message());
    folder().writePlainly(QStringLiteral("source-original.png"), *source);

    // A press renders ahead in the background; the drag that follows at once abandons it.
    controller.prepareExportDrag();
    ShotImageView* view = controller.imageView();
    auto started = controller.startExportDrag(view, QSizeF(view->rect().size()), {0.5, 0.5});
    if (!started)
        throw OutputError(ImageFailure::encoding);
    m_drag = *started;

    ShotDragFiles idle(folder().file(QStringLiteral("idle-drag")));
    const auto idleItem = idle.write(fileName, *png, QDateTime::currentDateTimeUtc());
    if (!idleItem)
        throw OutputError(idleItem.error().message());
    m_items = {m_drag->item, *idleItem};
    co_return snapshot.document().revision;
}

bool QuitPromiseProbe::dragRetained(const Shot& shot) const {
    return m_drag && m_drag->drag && shot.controller && shot.controller->isExportingDrag();
}

Json QuitPromiseProbe::requestKeys(const Shot& shot) {
    Json retained = Json::array();
    for (const ShotDragItem& item : m_items)
        retained.push_back(item.url.toLocalFile().toStdString());
    return {{"retained_items", retained},
            {"active_drag_retained", dragRetained(shot)},
            {"item_types", itemTypes()},
            {"pending_promise_writes", shot.workspace->promiseWrites().queue().operationCount()}};
}

void QuitPromiseProbe::beforeQuit(const Shot& shot) {
    if (!dragRetained(shot) || m_items.size() != 2)
        throw OutputError(ImageFailure::encoding);
    folder().writeMarker(
        QStringLiteral("native-quit-request.json"),
        {{"active_drag_retained", true},
         {"pending_promise_writes", shot.workspace->promiseWrites().queue().operationCount()},
         {"uptime", QuitProbeFolder::uptime()}});
}

} // namespace vistrel
