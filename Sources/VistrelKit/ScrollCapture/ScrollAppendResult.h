#pragma once

#include "VistrelKit/ScrollCapture/ScrollAlignmentResult.h"
#include "VistrelKit/Values/PixelGeometry.h"

#include <variant>

namespace vistrel {

// What became of one frame given to the stitcher.
class ScrollAppendResult {
public:
    // The frame's new rows were appended: `deltaY` of them (0 for the first frame).
    struct Accepted {
        std::int64_t deltaY = 0;
        PixelSize totalSize;
        bool operator==(const Accepted&) const = default;
    };
    // The frame cannot be placed against the last accepted one: the alignment's reason, or
    // the content moved back (reverseScroll). Nothing was added.
    struct NeedsOverlap {
        std::optional<ScrollAlignmentResult::Rejection> alignment;
        bool isReverseScroll() const { return !alignment; }
        bool operator==(const NeedsOverlap&) const = default;
    };
    struct Unchanged {
        bool operator==(const Unchanged&) const = default;
    };

    ScrollAppendResult(Accepted accepted)
        : m_value(accepted) {}
    ScrollAppendResult(NeedsOverlap issue)
        : m_value(issue) {}
    ScrollAppendResult(Unchanged unchanged)
        : m_value(unchanged) {}

    static ScrollAppendResult accepted(std::int64_t deltaY, PixelSize totalSize) {
        return Accepted{deltaY, totalSize};
    }
    static ScrollAppendResult needsOverlap(ScrollAlignmentResult::Rejection reason) {
        return NeedsOverlap{reason};
    }
    static ScrollAppendResult reverseScroll() { return NeedsOverlap{}; }
    static ScrollAppendResult unchanged() { return Unchanged{}; }

    const Accepted* acceptance() const { return std::get_if<Accepted>(&m_value); }
    const NeedsOverlap* overlapIssue() const { return std::get_if<NeedsOverlap>(&m_value); }
    bool isUnchanged() const { return std::holds_alternative<Unchanged>(m_value); }

    bool operator==(const ScrollAppendResult&) const = default;

private:
    std::variant<Accepted, NeedsOverlap, Unchanged> m_value;
};

} // namespace vistrel
