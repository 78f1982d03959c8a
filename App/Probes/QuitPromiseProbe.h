#pragma once

#include "App/Probes/QuitProbe.h"
#include "App/Shot/ShotController.h"

#include <vector>

namespace vistrel {

// "--self-test-quit-promise": quits while a drag-out of the shot is active: its file written
// into the shot drag folder, the shot dimmed, the drag made and never run, a second drag file
// written under "idle-drag". The quit must drain the promised-file writes and store the newer
// edit; the stored source stays as it was before the drag ("source-original.png").
class QuitPromiseProbe final : public QuitProbe {
public:
    explicit QuitPromiseProbe(Ending ending = Ending::process());

    // The types a drag item offers, as the record names them.
    static const std::vector<std::string>& itemTypes();

private:
    void addServices(ShotWorkspaceServices&) override {}
    Task<std::uint64_t> startPendingOutput(const Shot& shot) override;
    Json requestKeys(const Shot& shot) override;
    void beforeQuit(const Shot& shot) override;
    bool dragRetained(const Shot& shot) const;

    // Kept to the end of the process: the drag is never run, so nothing ends it.
    std::optional<ShotController::ExportDragStart> m_drag;
    std::vector<ShotDragItem> m_items;
};

} // namespace vistrel
