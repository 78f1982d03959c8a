#include "VistrelKit/Editing/AnnotationCommands.h"

#include "VistrelKit/Document/AnnotationGeometry.h"
#include "VistrelKit/Editing/CanvasSpace.h"

#include <QHash>

#include <algorithm>

namespace vistrel::AnnotationCommands {

namespace {

using Widened = vistrel::Result<Selection, DocumentFailure>;

// The widened selection, refusing locked members unless they are allowed.
Widened editable(const Selection& ids, const EditState& edits, bool allowLocked = false) {
    auto widened = expandedSelection(ids, edits);
    if (!widened)
        return widened;
    if (!allowLocked)
        for (const Annotation& annotation : edits.annotations)
            if (annotation.isLocked && widened->contains(annotation.id))
                return failure(DocumentFailure::invalid);
    return widened;
}

PixelPoint sourceOffset(double dx, double dy, const std::optional<OutputProjection>& projection) {
    if (!projection)
        return {dx, dy};
    const PixelPoint moved = projection->sourcePoint({dx, dy});
    const PixelPoint origin = projection->sourcePoint({0, 0});
    return {moved.x - origin.x, moved.y - origin.y};
}

} // namespace

vistrel::Result<Selection, DocumentFailure> expandedSelection(const Selection& ids,
                                                              const EditState& edits) {
    QSet<QUuid> known;
    QSet<QUuid> groups;
    for (const Annotation& annotation : edits.annotations) {
        known.insert(annotation.id);
        if (annotation.groupID && ids.contains(annotation.id))
            groups.insert(*annotation.groupID);
    }
    for (const QUuid& id : ids)
        if (!known.contains(id))
            return failure(DocumentFailure::invalid);
    Selection widened = ids;
    for (const Annotation& annotation : edits.annotations)
        if (annotation.groupID && groups.contains(*annotation.groupID))
            widened.insert(annotation.id);
    return widened;
}

std::optional<QRectF> bounds(const Selection& ids, const EditState& edits,
                             const std::optional<OutputProjection>& projection) {
    std::optional<QRectF> united;
    for (const Annotation& annotation : edits.annotations) {
        if (!ids.contains(annotation.id))
            continue;
        QRectF rect = toQRectF(AnnotationGeometry::bounds(annotation));
        if (projection)
            rect = projection->sourceToOutput().mapRect(rect);
        united = united ? united->united(rect) : rect;
    }
    return united;
}

CommandResult translated(const Selection& ids, const EditState& edits, double dx, double dy,
                         const std::optional<OutputProjection>& projection) {
    VISTREL_TRY(const Selection selection, editable(ids, edits));
    const PixelPoint offset = sourceOffset(dx, dy, projection);
    EditState moved = edits;
    for (Annotation& annotation : moved.annotations)
        if (selection.contains(annotation.id))
            AnnotationGeometry::translate(annotation, offset.x, offset.y);
    return Outcome{std::move(moved), selection};
}

CommandResult duplicated(const Selection& ids, const EditState& edits, double dx, double dy,
                         const std::optional<OutputProjection>& projection) {
    VISTREL_TRY(const Selection selection, editable(ids, edits, true));
    const PixelPoint offset = sourceOffset(dx, dy, projection);
    EditState result = edits;
    QHash<QUuid, QUuid> freshGroups;
    Selection copies;
    for (const Annotation& annotation : edits.annotations) {
        if (!selection.contains(annotation.id))
            continue;
        Annotation copy = annotation;
        copy.id = QUuid::createUuid();
        if (copy.groupID) {
            auto group = freshGroups.find(*copy.groupID);
            if (group == freshGroups.end())
                group = freshGroups.insert(*copy.groupID, QUuid::createUuid());
            copy.groupID = *group;
        }
        AnnotationGeometry::translate(copy, offset.x, offset.y);
        copies.insert(copy.id);
        result.annotations.push_back(std::move(copy));
    }
    return Outcome{std::move(result), copies};
}

CommandResult deleted(const Selection& ids, const EditState& edits) {
    VISTREL_TRY(const Selection selection, editable(ids, edits));
    EditState result = edits;
    std::erase_if(result.annotations,
                  [&](const Annotation& annotation) { return selection.contains(annotation.id); });
    return Outcome{std::move(result), {}};
}

CommandResult reordered(const Selection& ids, const EditState& edits, Layer layer) {
    VISTREL_TRY(const Selection selection, editable(ids, edits));
    EditState result = edits;
    auto& list = result.annotations;
    const auto isSelected = [&](const Annotation& a) { return selection.contains(a.id); };
    switch (layer) {
    case Layer::front:
        std::stable_partition(list.begin(), list.end(), [&](const Annotation& a) {
            return !isSelected(a);
        });
        break;
    case Layer::back: std::stable_partition(list.begin(), list.end(), isSelected); break;
    case Layer::forward:
        for (std::size_t index = list.size(); index-- > 1;)
            if (isSelected(list[index - 1]) && !isSelected(list[index]))
                std::swap(list[index - 1], list[index]);
        break;
    case Layer::backward:
        for (std::size_t index = 1; index < list.size(); ++index)
            if (isSelected(list[index]) && !isSelected(list[index - 1]))
                std::swap(list[index - 1], list[index]);
        break;
    }
    return Outcome{std::move(result), selection};
}

CommandResult grouped(const Selection& ids, const EditState& edits) {
    VISTREL_TRY(const Selection selection, editable(ids, edits));
    if (selection.size() < 2)
        return failure(DocumentFailure::invalid);
    EditState result = edits;
    const QUuid group = QUuid::createUuid();
    for (Annotation& annotation : result.annotations)
        if (selection.contains(annotation.id))
            annotation.groupID = group;
    return Outcome{std::move(result), selection};
}

CommandResult ungrouped(const Selection& ids, const EditState& edits) {
    VISTREL_TRY(const Selection selection, editable(ids, edits));
    EditState result = edits;
    for (Annotation& annotation : result.annotations)
        if (selection.contains(annotation.id))
            annotation.groupID.reset();
    return Outcome{std::move(result), selection};
}

CommandResult locked(const Selection& ids, const EditState& edits, bool value) {
    VISTREL_TRY(const Selection selection, editable(ids, edits, true));
    EditState result = edits;
    for (Annotation& annotation : result.annotations)
        if (selection.contains(annotation.id))
            annotation.isLocked = value;
    return Outcome{std::move(result), selection};
}

CommandResult removedInstance(const QUuid& id, const EditState& edits) {
    EditState result = edits;
    const auto found = std::find_if(result.annotations.begin(), result.annotations.end(),
                                    [&](const Annotation& a) { return a.id == id && !a.isLocked; });
    if (found == result.annotations.end())
        return failure(DocumentFailure::invalid);
    result.annotations.erase(found);
    return Outcome{std::move(result), {}};
}

} // namespace vistrel::AnnotationCommands
