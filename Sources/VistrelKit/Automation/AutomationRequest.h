#pragma once

#include "VistrelKit/Automation/AutomationRefusal.h"
#include "VistrelKit/Capture/CaptureRegionPreset.h"
#include "VistrelKit/Runtime/Result.h"
#include "VistrelKit/Values/JsonCoding.h"

#include <QStringView>
#include <QUuid>

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace vistrel {

// One command that a script or the desktop gives the running application: from an
// "ombrix://" or "vistrel://" address, or built by a bus intent. Every request passes
// validated() before it runs; nothing is normalised.
struct AutomationRequest {
    enum class Action {
        capture,
        cancelCapture,
        library,
        recognizeText,
        copyImage,
        exportDialog,
        hideReferences,
        restoreReferences
    };
    enum class CaptureMode { region, window, all, previous };

    // The longest address accepted, in UTF-8 bytes of its text as given.
    static constexpr qsizetype maximumAddressBytes = 4096;

    QUuid id;
    Action action = Action::library;
    // Present exactly when the action is capture.
    std::optional<CaptureMode> captureMode;
    // 0, 5 or 10; 0 for every action but capture.
    std::int64_t delaySeconds = 0;
    std::optional<CaptureRegionPreset> regionPreset;
    // The shot a text or copy request addresses; none means the active one.
    std::optional<QUuid> documentID;

    // Reads an automation address exactly as it arrived (before any URL type normalises it)
    // and validates the request it names. A new random id when the address names none.
    static Result<AutomationRequest, AutomationRefusal> parse(QStringView address);

    Result<AutomationRequest, AutomationRefusal> validated() const;

    bool operator==(const AutomationRequest&) const = default;
};

template <>
struct RawValues<AutomationRequest::Action> {
    static constexpr std::array<std::string_view, 8> names = {
        "capture",   "cancelCapture", "library",        "recognizeText",
        "copyImage", "exportDialog",  "hideReferences", "restoreReferences"};
};

template <>
struct RawValues<AutomationRequest::CaptureMode> {
    static constexpr std::array<std::string_view, 4> names = {"region", "window", "all",
                                                              "previous"};
};

} // namespace vistrel
