#include "App/Probes/QuitPNGProbe.h"

#include "VistrelKit/Foundation/Json.h"
#include "VistrelKit/ImageOutput/OutputError.h"
#include "VistrelKit/Runtime/SystemClock.h"

namespace vistrel {

namespace {

const QString savedName = QStringLiteral("saved.png");
const QString writerStartedName = QStringLiteral("writer-started.json");

// The export's writer: it announces itself, pauses, then writes as the standard writer does.
Task<void> gatedWrite(QuitProbeFolder folder, QByteArray data, QUrl destination) {
    folder.writeMarker(writerStartedName, QuitProbeFolder::uptimeRecord());
    co_await ContinuousClock::shared().sleep(QuitPNGProbe::writerPause);
    co_await PNGFileExports::defaultWriter()(std::move(data), std::move(destination));
    folder.writeMarker(QStringLiteral("writer-finished.json"), QuitProbeFolder::uptimeRecord());
}

// The whole-pixel size of a crop, as the record gives it.
Json pixels(const PixelRect& crop) {
    return Json::array({std::int64_t(crop.width), std::int64_t(crop.height)});
}

void requireOneWrite(ShotWorkspace& workspace) {
    if (workspace.fileExports().pendingCount() != 1)
        throw OutputError(ImageFailure::encoding);
}

} // namespace

QuitPNGProbe::QuitPNGProbe(Ending ending)
    : QuitProbe({.folderPrefix = QStringLiteral("Vistrel-QuitPNG-"),
                 .title = QStringLiteral("Hidden Quit PNG"),
                 .invisibilityError =
                     QStringLiteral("Quit probe must remain prohibited, inactive and invisible")},
                std::move(ending)) {
}

void QuitPNGProbe::addServices(ShotWorkspaceServices& services) {
    services.fileWriter = [folder = folder()](QByteArray data, QUrl destination) {
        return gatedWrite(folder, std::move(data), std::move(destination));
    };
}

Task<std::uint64_t> QuitPNGProbe::startPendingOutput(const Shot& shot) {
    ShotWorkspace& workspace = *shot.workspace;
    const RenderSnapshot snapshot = shot.session->snapshot();
    const QByteArray expected = co_await workspace.rendering().makeCache()->png(snapshot);
    co_await resumeOnMainThread();
    folder().writeAtomically(QStringLiteral("expected.png"), expected);
    workspace.fileExports().save(snapshot, workspace.rendering().makeCache(),
                                 QUrl::fromLocalFile(folder().file(savedName)),
                                 workspace.references().hold(snapshot.document().id),
                                 [this](const PNGFileExportResult& result) { saved(result); });
    const double start = QuitProbeFolder::uptime();
    while (!folder().contains(writerStartedName)) {
        if (QuitProbeFolder::uptime() >= start + writerStartsWithinSeconds)
            throw OutputError(ImageFailure::encoding);
        co_await pause();
        co_await resumeOnMainThread();
        requireInvisible();
    }
    // Held in its pause: exactly this write is unfinished, and nothing is written yet.
    if (!shot.workspace || folder().contains(savedName))
        throw OutputError(ImageFailure::encoding);
    requireOneWrite(*shot.workspace);
    co_return snapshot.document().revision;
}

Json QuitPNGProbe::requestKeys(const Shot& shot) {
    return {{"saved_pixels", pixels(firstCrop)},
            {"checkpoint_crop", pixels(secondCrop)},
            {"pending_exports_at_quit", shot.workspace->fileExports().pendingCount()}};
}

void QuitPNGProbe::beforeQuit(const Shot& shot) {
    requireOneWrite(*shot.workspace);
    folder().writeMarker(QStringLiteral("native-quit-request.json"),
                         {{"pending_exports", shot.workspace->fileExports().pendingCount()},
                          {"uptime", QuitProbeFolder::uptime()}});
}

void QuitPNGProbe::saved(const PNGFileExportResult& result) {
    guarded([&] {
        requireInvisible();
        if (result.kind() != PNGFileExportResult::Kind::saved)
            throw OutputError(ImageFailure::encoding);
        const Visibility seen = visibility();
        folder().writeMarker(QStringLiteral("completion.json"),
                             {{"result", "saved"},
                              {"app_active", seen.active},
                              {"visible_windows", seen.visibleWindows},
                              {"uptime", QuitProbeFolder::uptime()}});
    });
}

} // namespace vistrel
