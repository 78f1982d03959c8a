#pragma once

#include "App/Probes/QuitProbe.h"

#include <chrono>

namespace vistrel {

// "--self-test-quit-png": quits while a PNG export of the shot is still writing. The export's
// writer pauses 0.25 s before it writes, so the quit meets a write in progress; the export must
// still end saved ("saved.png", 800 × 500, the render of the first edit) and the newer edit
// must be stored.
class QuitPNGProbe final : public QuitProbe {
public:
    explicit QuitPNGProbe(Ending ending = Ending::process());

    static constexpr auto writerPause = std::chrono::milliseconds(250);
    static constexpr double writerStartsWithinSeconds = 4.0;

private:
    void addServices(ShotWorkspaceServices& services) override;
    Task<std::uint64_t> startPendingOutput(const Shot& shot) override;
    Json requestKeys(const Shot& shot) override;
    void beforeQuit(const Shot& shot) override;
    void saved(const PNGFileExportResult& result);
};

} // namespace vistrel
