#pragma once

#include "VistrelKit/Capture/CaptureRegionPreset.h"
#include "VistrelKit/Capture/WindowCaptureOptions.h"
#include "VistrelKit/Recording/RecordingConfiguration.h"
#include "VistrelKit/Runtime/Result.h"
#include "VistrelKit/Values/ClipFailure.h"
#include "VistrelKit/Values/DocumentFailure.h"

#include <QByteArray>
#include <QUuid>

#include <array>
#include <optional>
#include <variant>

namespace vistrel {

// What the user prepares in the capture palette before a capture, and the life of one opening
// of the palette: closed or dispatched, then ready while it is edited, then dispatching the one
// request its confirmation made. A plain value, owned by the palette controller.
class CapturePalette {
public:
    enum class Mode { allDisplays, window, region, recordDisplay, recordRegion, scroll };
    enum class Delay { none = 0, fiveSeconds = 5, tenSeconds = 10 };
    static constexpr std::array<Delay, 3> allDelays = {Delay::none, Delay::fiveSeconds,
                                                       Delay::tenSeconds};
    enum class Phase { closed, ready, dispatching, dispatched };

    enum class ValidationError {
        microphoneRequiresRecording, // the microphone is on in a mode that does not record
        microphoneUnsupported,       // the system offers no microphone capture
    };
    using Failure = std::variant<ClipFailure, DocumentFailure, ValidationError>;

    static bool isRecording(Mode mode) {
        return mode == Mode::recordDisplay || mode == Mode::recordRegion;
    }
    static std::optional<Delay> delayOfSeconds(std::int64_t seconds);

    struct Configuration {
        Mode mode = Mode::region;
        Delay delay = Delay::none;
        // Recording modes only; never remembered.
        bool microphone = false;
        bool showsPointer = true;
        // None: a free selection.
        std::optional<CaptureRegionPreset> regionPreset;
        // None stands for the default options.
        std::optional<WindowCaptureOptions> windowOptions;
        // None stands for the default recording settings.
        std::optional<RecordingConfiguration> recording;

        // The rules of the records it carries, then the microphone's.
        Result<void, Failure> validate(bool microphoneSupported) const;

        // What survives restarts: the JSON of "mode", "delay", "showsPointer" and the records
        // that are set, never the microphone. None when encoding fails.
        std::optional<QByteArray> rememberedData() const;
        // The configuration of a remembered record, or the default one for missing, damaged or
        // invalid data (the stored bytes are the caller's and stay as they are).
        static Configuration restored(const std::optional<QByteArray>& data);

        // The complete form, microphone included.
        OrderedJson toJson() const;
        static Configuration fromJson(const OrderedJson& json); // throws JsonDecodeError

        bool operator==(const Configuration&) const = default;
    };

    struct Request {
        QUuid id;
        Configuration configuration;

        bool operator==(const Request&) const = default;
    };

    CapturePalette();
    explicit CapturePalette(Configuration configuration)
        : m_configuration(std::move(configuration)) {}

    const Configuration& configuration() const { return m_configuration; }
    Phase phase() const { return m_phase; }
    bool isDispatching() const { return m_phase == Phase::dispatching; }

    // From closed or dispatched to ready.
    bool open();
    // Only while ready; the configuration is taken unchecked.
    bool configure(Configuration configuration);
    // Validates and moves to dispatching; none unless ready.
    Result<std::optional<Request>, Failure> beginExecution(bool microphoneSupported);
    // Ends the dispatch of exactly the pending request; a stale or repeated id changes nothing.
    std::optional<Configuration> complete(const QUuid& id);
    // From ready or dispatching to closed.
    bool cancel();

private:
    Configuration m_configuration;
    Phase m_phase = Phase::closed;
    std::optional<Request> m_pending;
};

template <>
struct RawValues<CapturePalette::Mode> {
    static constexpr std::array<std::string_view, 6> names = {
        "allDisplays", "window", "region", "recordDisplay", "recordRegion", "scroll"};
};

// The localised text of a palette failure.
const QString& errorDescription(const CapturePalette::Failure& failure);

} // namespace vistrel
