#pragma once

#include <QCursor>

namespace vistrel {

// The overlay's cursors: an arrow over its chrome, a crosshair for drawing, resize cursors on
// the handles and edges of an editable region (index as the handle points: 0 bottom left,
// anticlockwise to 7 left middle), and hands for moving it.
struct SelectionCursor {
    enum class Kind { resize, arrow, crosshair, openHand, closedHand };

    Kind kind = Kind::arrow;
    int handle = 0; // for resize

    static SelectionCursor resize(int handle) { return {Kind::resize, handle}; }
    static SelectionCursor arrow() { return {Kind::arrow}; }
    static SelectionCursor crosshair() { return {Kind::crosshair}; }
    static SelectionCursor openHand() { return {Kind::openHand}; }
    static SelectionCursor closedHand() { return {Kind::closedHand}; }

    QCursor native() const;

    bool operator==(const SelectionCursor& other) const {
        return kind == other.kind && (kind != Kind::resize || handle == other.handle);
    }
};

} // namespace vistrel
