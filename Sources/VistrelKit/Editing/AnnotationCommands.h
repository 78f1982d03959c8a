#pragma once

#include "VistrelKit/Document/EditState.h"
#include "VistrelKit/Output/OutputProjection.h"
#include "VistrelKit/Runtime/Result.h"
#include "VistrelKit/Values/DocumentFailure.h"

#include <QRectF>
#include <QSet>
#include <QUuid>

#include <optional>

namespace vistrel {

// Pure editing commands over whole annotations: each takes the selection and the edits and
// returns new edits with the selection to show after committing them. Every command widens the
// selection to whole groups and refuses (invalid) ids the edits lack and, unless said
// otherwise, locked annotations. Offsets given with a projection are output pixels.
namespace AnnotationCommands {

using Selection = QSet<QUuid>;

struct Outcome {
    EditState edits;
    Selection selection;
};
using CommandResult = vistrel::Result<Outcome, DocumentFailure>;

enum class Layer { front, forward, backward, back };

// The ids and every annotation sharing a group with one of them; invalid for an unknown id.
vistrel::Result<Selection, DocumentFailure> expandedSelection(const Selection& ids,
                                                              const EditState& edits);
// The union of the annotations' bounds (output pixels with a projection); none when empty.
std::optional<QRectF> bounds(const Selection& ids, const EditState& edits,
                             const std::optional<OutputProjection>& projection = std::nullopt);

CommandResult translated(const Selection& ids, const EditState& edits, double dx, double dy,
                         const std::optional<OutputProjection>& projection = std::nullopt);
// Copies with new ids and new group ids (one fresh id per copied group), moved by the offset
// and put on top; locked annotations are copied locked. The selection is the copies.
CommandResult duplicated(const Selection& ids, const EditState& edits, double dx, double dy,
                         const std::optional<OutputProjection>& projection = std::nullopt);
// The selection becomes empty.
CommandResult deleted(const Selection& ids, const EditState& edits);
CommandResult reordered(const Selection& ids, const EditState& edits, Layer layer);
// One new group id for all; also invalid for fewer than two annotations.
CommandResult grouped(const Selection& ids, const EditState& edits);
CommandResult ungrouped(const Selection& ids, const EditState& edits);
// Locked annotations do not make this one fail.
CommandResult locked(const Selection& ids, const EditState& edits, bool value);
// Without that one annotation, whatever its group; invalid unless an unlocked one has the id.
CommandResult removedInstance(const QUuid& id, const EditState& edits);

} // namespace AnnotationCommands

} // namespace vistrel
