#pragma once

#include "VistrelKit/Foundation/Point.h"
#include "VistrelKit/Foundation/Rect.h"

#include <cstdint>
#include <optional>

namespace vistrel {

// One rectangle drag on a selection overlay, without a window: a pointer path and the Shift,
// Option and Space keys become a rectangle that never leaves the display's bounds. Fed with
// explicit points (view points, y upward; the axes' direction does not matter to it).
class SelectionGesture {
public:
    // Shift locks an axis, Option grows from the centre, Space moves the whole rectangle.
    struct Modifiers {
        std::uint8_t rawValue = 0;

        static constexpr std::uint8_t shiftBit = 1;
        static constexpr std::uint8_t optionBit = 2;
        static constexpr std::uint8_t spaceBit = 4;
        static constexpr Modifiers shift() { return {shiftBit}; }
        static constexpr Modifiers option() { return {optionBit}; }
        static constexpr Modifiers space() { return {spaceBit}; }

        constexpr bool contains(Modifiers other) const {
            return (rawValue & other.rawValue) == other.rawValue;
        }
        constexpr bool isEmpty() const { return rawValue == 0; }
        constexpr Modifiers operator|(Modifiers other) const {
            return {static_cast<std::uint8_t>(rawValue | other.rawValue)};
        }
        constexpr Modifiers operator&(Modifiers other) const {
            return {static_cast<std::uint8_t>(rawValue & other.rawValue)};
        }
        constexpr Modifiers operator^(Modifiers other) const {
            return {static_cast<std::uint8_t>(rawValue ^ other.rawValue)};
        }
        constexpr Modifiers& operator|=(Modifiers other) { return *this = *this | other; }
        constexpr Modifiers subtracting(Modifiers other) const {
            return {static_cast<std::uint8_t>(rawValue & ~other.rawValue)};
        }
        constexpr bool operator==(const Modifiers&) const = default;
    };

    enum class Axis { horizontal, vertical };

    SelectionGesture() = default;

    // Starts a drag at the point (clamped into the bounds); a non-finite point or bounds, or
    // bounds without area, leave the gesture idle.
    void begin(Point point, const Rect& bounds, Modifiers modifiers);
    // One drag step; no modifiers keep the current ones. Ignored while idle or for a
    // non-finite point.
    void update(Point point, std::optional<Modifiers> modifiers = std::nullopt);
    // A change of the keys without a pointer movement.
    void setModifiers(Modifiers modifiers);
    // The last step; the final rectangle (0 by 0 for a click), or none while idle or for a
    // non-finite point, which leaves the drag in progress.
    std::optional<Rect> finish(Point point, std::optional<Modifiers> modifiers = std::nullopt);
    void cancel();

    bool isDragging() const { return m_isDragging; }
    // Normalised; kept after finish, dropped by cancel.
    const std::optional<Rect>& rect() const { return m_rect; }
    std::optional<Axis> lockedAxis() const { return m_lockedAxis; }
    Modifiers modifiers() const { return m_modifiers; }

private:
    void rebaseline();
    Rect moved(double dx, double dy) const;
    Rect centred(double dx, double dy) const;
    Rect anchored(double dx, double dy) const;
    Point clamped(Point point) const;

    bool m_isDragging = false;
    std::optional<Rect> m_rect;
    std::optional<Axis> m_lockedAxis;
    Modifiers m_modifiers;
    Rect m_bounds;
    Point m_pointer;
    Point m_baselinePointer;
    Rect m_baselineRect;
    double m_horizontalSign = 1;
    double m_verticalSign = 1;
};

} // namespace vistrel
