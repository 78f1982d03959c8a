#pragma once

#include "App/Probes/QuitClipboardGate.h"
#include "App/Probes/QuitProbe.h"

#include <memory>

namespace vistrel {

class InMemoryPasteboard;

// "--self-test-quit-clipboard": quits while a copy of the shot to a private pasteboard is still
// rendering. The copy's PNG producer is held at a gate until 0.25 s after the quit was asked
// for, so the quit meets a copy in progress; the copy must still deliver exactly the expected
// bytes ("copied.png" = "expected.png") and the newer edit must be stored.
class QuitClipboardProbe final : public QuitProbe {
public:
    explicit QuitClipboardProbe(Ending ending = Ending::process());

    // The probe's own pasteboard; none until the workspace is made.
    const std::shared_ptr<InMemoryPasteboard>& pasteboard() const { return m_board; }
    QuitClipboardGate& gate() const { return *m_gate; }

    static constexpr auto releaseDelay = std::chrono::milliseconds(250);
    static constexpr double heldWithinSeconds = 5.0;

private:
    void addServices(ShotWorkspaceServices& services) override;
    Task<std::uint64_t> startPendingOutput(const Shot& shot) override;
    Json requestKeys(const Shot& shot) override;
    void beforeQuit(const Shot& shot) override;
    void copied(const ClipboardCopyResult& result, const QByteArray& expected,
                const QPointer<ShotWorkspace>& workspace);

    std::shared_ptr<InMemoryPasteboard> m_board;
    const std::shared_ptr<QuitClipboardGate> m_gate = std::make_shared<QuitClipboardGate>();
};

} // namespace vistrel
