#pragma once

#include "VistrelKit/ImageOutput/PNGFileExports.h"

#include <QUrl>
#include <cstdint>
#include <map>
#include <optional>

namespace vistrel {

// Where one shot is being saved and where it was last saved well. A save to a chosen file
// takes the next number; the numbers decide which destination is remembered when saves finish
// out of order. Lives on the main thread.
class PNGSaveSession {
public:
    PNGSaveSession() = default;
    PNGSaveSession(const PNGSaveSession&) = delete;
    PNGSaveSession& operator=(const PNGSaveSession&) = delete;

    // The destination chosen last while its saves run, else the last one saved well.
    std::optional<QUrl> destination() const;

    // Without a URL, saves to `destination()`; with none there, ends the hold and returns
    // nothing without calling the completion.
    std::optional<TaskHandle<PNGFileExportResult>>
    save(RenderSnapshot snapshot, RenderedPNGSourcePointer cache, PNGFileExports& exports,
         std::optional<QUrl> url, std::shared_ptr<DocumentReference> protection,
         PNGFileExports::Completion completion);

private:
    struct Destination {
        std::uint64_t sequence = 0;
        QUrl url;
    };
    struct State {
        std::uint64_t sequence = 0;
        std::optional<Destination> selected;
        std::optional<Destination> successful;
        std::map<std::uint64_t, int> pending;
    };

    static void finished(State& state, const Destination& destination,
                         const PNGFileExportResult& result);

    std::shared_ptr<State> m_state = std::make_shared<State>();
};

} // namespace vistrel
