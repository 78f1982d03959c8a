#pragma once

namespace vistrel {

// Holds a confirmation back until the overlay's frozen display image has arrived, and lets a
// cancelled overlay ignore late images.
struct SelectionFrameGate {
    bool isReady = false;
    bool isCancelled = false;
    bool pendingFinish = false;

    // True: confirm now. False: cancelled, or the confirmation now waits for the image.
    bool requestFinish() {
        if (isCancelled)
            return false;
        if (isReady)
            return true;
        pendingFinish = true;
        return false;
    }

    // The image arrived: true exactly once when a confirmation was waiting for it.
    bool receive() {
        if (isCancelled || isReady)
            return false;
        isReady = true;
        const bool waited = pendingFinish;
        pendingFinish = false;
        return waited;
    }

    void clearFinish() { pendingFinish = false; }

    void cancel() {
        isCancelled = true;
        pendingFinish = false;
    }

    bool operator==(const SelectionFrameGate&) const = default;
};

} // namespace vistrel
