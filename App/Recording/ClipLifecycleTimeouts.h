#pragma once

namespace vistrel {

// How long each stage of a recording may take, in seconds; a negative time-out counts as 0.
struct ClipLifecycleTimeouts {
    double authorization = 120;
    double preparation = 5;
    double start = 5;
    double firstFrame = 5;
    // All stop stages before the hand-off together.
    double stopTotal = 20;
    // One stop stage, a late clean-up step or a target check.
    double stage = 10;
    double handoff = 120;

    bool operator==(const ClipLifecycleTimeouts&) const = default;
};

} // namespace vistrel
