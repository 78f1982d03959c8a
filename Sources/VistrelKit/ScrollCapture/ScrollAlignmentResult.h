#pragma once

#include <cstdint>
#include <variant>

namespace vistrel {

// How the content moved between two frames: row p of the previous frame shows what row
// p - deltaY of the current one shows. Positive when the content moved up; never 0.
struct ScrollTranslation {
    std::int64_t deltaY = 0;
    // Rows at the top and the bottom identical in both frames (a tool bar, a status bar).
    std::int64_t fixedTop = 0;
    std::int64_t fixedBottom = 0;
    // Band rows both frames share at this offset, and the pixels compared over them.
    std::int64_t overlapRows = 0;
    std::int64_t verifiedPixels = 0;

    bool operator==(const ScrollTranslation&) const = default;
};

// The answer of one comparison of two frames.
class ScrollAlignmentResult {
public:
    enum class Rejection {
        geometryChanged,
        // The band is too short, or the previous band carries too few usable fingerprints.
        insufficientDetail,
        noReliableOverlap,
        // Too many offsets gathered votes, or more than one passed the verification.
        ambiguous,
    };
    struct Unchanged {
        bool operator==(const Unchanged&) const = default;
    };

    ScrollAlignmentResult(ScrollTranslation translation)
        : m_value(translation) {}
    ScrollAlignmentResult(Rejection rejection)
        : m_value(rejection) {}
    static ScrollAlignmentResult unchanged() { return ScrollAlignmentResult(Unchanged{}); }

    const ScrollTranslation* translation() const {
        return std::get_if<ScrollTranslation>(&m_value);
    }
    const Rejection* rejection() const { return std::get_if<Rejection>(&m_value); }
    bool isUnchanged() const { return std::holds_alternative<Unchanged>(m_value); }

    bool operator==(const ScrollAlignmentResult&) const = default;

private:
    explicit ScrollAlignmentResult(Unchanged unchanged)
        : m_value(unchanged) {}

    std::variant<ScrollTranslation, Rejection, Unchanged> m_value;
};

} // namespace vistrel
