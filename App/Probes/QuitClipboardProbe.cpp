#include "App/Probes/QuitClipboardProbe.h"

#include "App/Shot/ShotController.h"
#include "Platform/Pasteboard/InMemoryPasteboard.h"

#include "VistrelKit/Foundation/Json.h"
#include "VistrelKit/ImageOutput/OutputError.h"
#include "VistrelKit/Localisation/L10n.h"
#include "VistrelKit/Runtime/Cancellation.h"
#include "VistrelKit/Runtime/SystemClock.h"
#include "VistrelKit/Runtime/ThreadPool.h"

#include <cstdio>

namespace vistrel {

namespace {

// The clipboard's producer: it announces itself, waits at the gate, then renders as usual.
Task<QByteArray> gatedPNG(QuitProbeFolder folder, std::shared_ptr<QuitClipboardGate> gate,
                          RenderSnapshot snapshot, RenderedPNGSourcePointer cache) {
    folder.writeMarker(QStringLiteral("producer-started.json"), QuitProbeFolder::uptimeRecord());
    co_await resumeOnMainThread();
    co_await gate->block();
    QByteArray png = co_await cache->png(std::move(snapshot));
    folder.writeMarker(QStringLiteral("producer-finished.json"), QuitProbeFolder::uptimeRecord());
    co_return png;
}

// Off the main thread, as a person's quit would not wait for it either.
Task<void> releasedLater(QuitProbeFolder folder, std::shared_ptr<QuitClipboardGate> gate) {
    co_await resumeOn(ThreadPool::blockingIO());
    co_await ContinuousClock::shared().sleep(QuitClipboardProbe::releaseDelay);
    try {
        folder.writeMarker(QStringLiteral("gate-released.json"), QuitProbeFolder::uptimeRecord());
    } catch (const OutputError&) {
        // The release matters more than its marker: the quit waits for it.
        std::fputs("Clipboard gate marker failed\n", stderr);
        std::fflush(stderr);
    }
    co_await resumeOnMainThread();
    gate->release();
}

} // namespace

QuitClipboardProbe::QuitClipboardProbe(Ending ending)
    : QuitProbe({.folderPrefix = QStringLiteral("Vistrel-QuitClipboard-"),
                 .title = QStringLiteral("Private Clipboard Quit"),
                 .invisibilityError =
                     QStringLiteral("Clipboard Quit must remain prohibited,inactive,invisible")},
                std::move(ending)) {
}

void QuitClipboardProbe::addServices(ShotWorkspaceServices& services) {
    m_board = std::make_shared<InMemoryPasteboard>(
        QStringLiteral("com.brennick.vistrel.probe.quit-copy."));
    services.pasteboard = m_board;
    services.clipboardProducer = [folder = folder(), gate = m_gate](
                                     RenderSnapshot snapshot, RenderedPNGSourcePointer cache) {
        return gatedPNG(folder, gate, std::move(snapshot), std::move(cache));
    };
}

Task<std::uint64_t> QuitClipboardProbe::startPendingOutput(const Shot& shot) {
    if (!m_board)
        throw OutputError(ImageFailure::encoding);
    ShotWorkspace& workspace = *shot.workspace;
    const RenderSnapshot snapshot = shot.session->snapshot();
    const QByteArray expected = co_await workspace.rendering().makeCache()->png(snapshot);
    co_await resumeOnMainThread();
    folder().writePlainly(QStringLiteral("expected.png"), expected);
    workspace.clipboard().copy(
        snapshot, workspace.rendering().makeCache(),
        workspace.references().hold(snapshot.document().id),
        [this, expected, weakWorkspace = shot.workspace](const ClipboardCopyResult& result) {
            copied(result, expected, weakWorkspace);
        });
    const double start = QuitProbeFolder::uptime();
    while (!m_gate->isHolding()) {
        if (QuitProbeFolder::uptime() >= start + heldWithinSeconds)
            throw OutputError(ImageFailure::encoding);
        requireInvisible();
        co_await pause();
        co_await resumeOnMainThread();
    }
    co_return snapshot.document().revision;
}

Json QuitClipboardProbe::requestKeys(const Shot& shot) {
    return {{"pasteboard", m_board->name().toStdString()},
            {"producer_blocked_at_quit", true},
            {"pending_copies_at_quit", shot.workspace->clipboard().pendingCount()}};
}

void QuitClipboardProbe::beforeQuit(const Shot&) {
    folder().writeMarker(QStringLiteral("native-quit-request.json"),
                         QuitProbeFolder::uptimeRecord());
    spawn(releasedLater(folder(), m_gate));
}

void QuitClipboardProbe::copied(const ClipboardCopyResult& result, const QByteArray& expected,
                                const QPointer<ShotWorkspace>& workspace) {
    guarded([&] {
        requireInvisible();
        if (result.kind() != ClipboardCopyResult::Kind::copied || !workspace)
            throw OutputError(ImageFailure::encoding);
        const QByteArray delivered = m_board->data(PasteboardType::png);
        if (delivered.isEmpty() || delivered != expected)
            throw OutputError(ImageFailure::encoding);
        folder().writePlainly(QStringLiteral("copied.png"), delivered);
        const Visibility seen = visibility();
        folder().writeMarker(QStringLiteral("completion.json"),
                             {{"result", "copied"},
                              {"uptime", QuitProbeFolder::uptime()},
                              {"pending_copies", workspace->clipboard().pendingCount()},
                              {"app_active", seen.active},
                              {"visible_windows", seen.visibleWindows}});
    });
}

} // namespace vistrel
