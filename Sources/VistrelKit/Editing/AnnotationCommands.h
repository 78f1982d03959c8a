#pragma once

// The pure editing commands the editor applies to a selection of annotations: delete, group,
// ungroup, lock, layer order, move, duplicate, align and distribute.
//
//     const auto change = AnnotationCommands::reordered(selection, edits, Layer::front);
//     if (change)
//         session.commit(change->edits);   // one undo step; then select change->selection
//
// A command takes the edits and the selected ids and returns the whole new edits with the
// selection that follows, or invalid (an id that names no annotation, a locked annotation where
// the command writes, too few annotations to group, an unusable offset) and nothing else.
// Selecting one member of a group selects the whole group; a locked annotation protects its
// whole group. Only the annotation list changes: crop, canvas and output style come back as
// they were. Geometry commands take an optional output projection: offsets and rectangles are
// then in output pixels, as the user sees them.

#include "VistrelKit/Document/EditState.h"
#include "VistrelKit/Output/OutputProjection.h"
#include "VistrelKit/Runtime/Result.h"
#include "VistrelKit/Values/DocumentFailure.h"

#include <QRectF>
#include <QSet>
#include <QUuid>

#include <array>
#include <optional>
#include <string_view>

namespace vistrel {

namespace AnnotationCommands {

using Selection = QSet<QUuid>;

// The new edits and the annotations to select afterwards.
struct Change {
    EditState edits;
    Selection selection;

    bool operator==(const Change&) const = default;
};

enum class Layer { front, forward, backward, back };
inline constexpr std::array<Layer, 4> allLayers = {Layer::front, Layer::forward, Layer::backward,
                                                   Layer::back};

enum class Alignment { left, horizontalCenter, right, top, verticalCenter, bottom };
inline constexpr std::array<Alignment, 6> allAlignments = {
    Alignment::left, Alignment::horizontalCenter, Alignment::right,
    Alignment::top,  Alignment::verticalCenter,   Alignment::bottom};

enum class Axis { horizontal, vertical };

// Stored names ("front", "horizontalCenter", "vertical"...), and back; other text names none.
std::string_view rawValue(Layer layer);
std::string_view rawValue(Alignment alignment);
std::string_view rawValue(Axis axis);
std::optional<Layer> layerFromRawValue(std::string_view text);
std::optional<Alignment> alignmentFromRawValue(std::string_view text);
std::optional<Axis> axisFromRawValue(std::string_view text);

// The selection with every member of the groups it touches.
vistrel::Result<Selection, DocumentFailure> expandedSelection(const Selection& selection,
                                                              const EditState& edits);

vistrel::Result<Change, DocumentFailure> deleted(const Selection& selection,
                                                 const EditState& edits);
// Removes one annotation only (a text emptied by typing); a group left with one member is
// dissolved.
vistrel::Result<Change, DocumentFailure> removedInstance(const QUuid& id, const EditState& edits);
// At least two annotations into one new group; groups they touch are absorbed.
vistrel::Result<Change, DocumentFailure> grouped(const Selection& selection,
                                                 const EditState& edits);
vistrel::Result<Change, DocumentFailure> ungrouped(const Selection& selection,
                                                   const EditState& edits);
// Locked annotations are accepted: this is how they are unlocked.
vistrel::Result<Change, DocumentFailure> locked(const Selection& selection, const EditState& edits,
                                                bool value);
vistrel::Result<Change, DocumentFailure> reordered(const Selection& selection,
                                                   const EditState& edits, Layer layer);

// The union of the annotations' rectangles, taken as given (no groups, unknown ids ignored).
std::optional<QRectF> bounds(const Selection& ids, const EditState& edits,
                             const std::optional<OutputProjection>& projection = std::nullopt);
// Offsets must be finite and at most 1,000,000 either way.
vistrel::Result<Change, DocumentFailure>
translated(const Selection& selection, const EditState& edits, double dx, double dy,
           const std::optional<OutputProjection>& projection = std::nullopt);
// Copies on top, with fresh ids and fresh groups, moved by the offset; locked ones stay locked.
// The copies are the new selection.
vistrel::Result<Change, DocumentFailure>
duplicated(const Selection& selection, const EditState& edits, double dx, double dy,
           const std::optional<OutputProjection>& projection = std::nullopt);
// Groups and single annotations move as units onto one edge or centre line of their common
// bounds.
vistrel::Result<Change, DocumentFailure>
aligned(const Selection& selection, const EditState& edits, Alignment alignment,
        const std::optional<OutputProjection>& projection = std::nullopt);
// Three or more units spaced with equal gaps between the outermost ones.
vistrel::Result<Change, DocumentFailure>
distributed(const Selection& selection, const EditState& edits, Axis axis,
            const std::optional<OutputProjection>& projection = std::nullopt);

} // namespace AnnotationCommands

} // namespace vistrel
