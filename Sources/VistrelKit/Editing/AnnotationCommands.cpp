#include "VistrelKit/Editing/AnnotationCommands.h"

#include "VistrelKit/Document/AnnotationGeometry.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

namespace vistrel {

using namespace AnnotationCommands;

namespace {

constexpr double largestOffset = 1'000'000;

template <class Enum, std::size_t count>
std::optional<Enum> fromRaw(const std::array<std::string_view, count>& names,
                            std::string_view text) {
    for (std::size_t index = 0; index < count; ++index)
        if (names[index] == text)
            return Enum(index);
    return std::nullopt;
}

constexpr std::array<std::string_view, 4> layerNames = {"front", "forward", "backward", "back"};
constexpr std::array<std::string_view, 6> alignmentNames = {"left", "horizontalCenter", "right",
                                                            "top",  "verticalCenter",   "bottom"};
constexpr std::array<std::string_view, 2> axisNames = {"horizontal", "vertical"};

bool isAcceptable(double dx, double dy) {
    return std::isfinite(dx) && std::isfinite(dy) && std::abs(dx) <= largestOffset &&
           std::abs(dy) <= largestOffset;
}

// The selection as a set every member of which may be written: no locked member in it.
vistrel::Result<Selection, DocumentFailure> writable(const Selection& selection,
                                                     const EditState& edits) {
    VISTREL_TRY(Selection expanded, expandedSelection(selection, edits));
    for (const Annotation& annotation : edits.annotations)
        if (annotation.isLocked && expanded.contains(annotation.id))
            return failure(DocumentFailure::invalid);
    return expanded;
}

QRectF rectOf(const Annotation& annotation, const std::optional<OutputProjection>& projection) {
    const PixelRect bounds = AnnotationGeometry::bounds(annotation);
    const QRectF rect(bounds.x, bounds.y, bounds.width, bounds.height);
    return projection ? projection->sourceToOutput().mapRect(rect) : rect;
}

// Only the turns and flips act on an offset; the translation cancels out.
QPointF sourceOffset(double dx, double dy, const std::optional<OutputProjection>& projection) {
    if (!projection)
        return QPointF(dx, dy);
    const QTransform back = projection->outputToSource();
    return back.map(QPointF(dx, dy)) - back.map(QPointF(0, 0));
}

void move(Annotation& annotation, QPointF offset) {
    AnnotationGeometry::translate(annotation, offset.x(), offset.y());
}

// A group, or one annotation outside any group, that aligns and distributes as a whole.
struct Unit {
    std::vector<std::size_t> indices;
    QRectF rect;
};

std::vector<Unit> unitsOf(const Selection& ids, const EditState& edits,
                          const std::optional<OutputProjection>& projection) {
    std::vector<Unit> units;
    std::map<QUuid, std::size_t> byKey;
    for (std::size_t index = 0; index < edits.annotations.size(); ++index) {
        const Annotation& annotation = edits.annotations[index];
        if (!ids.contains(annotation.id))
            continue;
        const QUuid key = annotation.groupID.value_or(annotation.id);
        const QRectF rect = rectOf(annotation, projection);
        if (const auto known = byKey.find(key); known != byKey.end()) {
            Unit& unit = units[known->second];
            unit.indices.push_back(index);
            unit.rect = unit.rect.united(rect);
        } else {
            byKey.emplace(key, units.size());
            units.push_back({{index}, rect});
        }
    }
    return units;
}

Change unchanged(const EditState& edits, Selection selection) {
    return {edits, std::move(selection)};
}

} // namespace

std::string_view AnnotationCommands::rawValue(Layer layer) {
    return layerNames[std::size_t(layer)];
}

std::string_view AnnotationCommands::rawValue(Alignment alignment) {
    return alignmentNames[std::size_t(alignment)];
}

std::string_view AnnotationCommands::rawValue(Axis axis) {
    return axisNames[std::size_t(axis)];
}

std::optional<Layer> AnnotationCommands::layerFromRawValue(std::string_view text) {
    return fromRaw<Layer>(layerNames, text);
}

std::optional<Alignment> AnnotationCommands::alignmentFromRawValue(std::string_view text) {
    return fromRaw<Alignment>(alignmentNames, text);
}

std::optional<Axis> AnnotationCommands::axisFromRawValue(std::string_view text) {
    return fromRaw<Axis>(axisNames, text);
}

vistrel::Result<Selection, DocumentFailure>
AnnotationCommands::expandedSelection(const Selection& selection, const EditState& edits) {
    Selection known;
    for (const Annotation& annotation : edits.annotations)
        known.insert(annotation.id);
    if (!known.contains(selection))
        return failure(DocumentFailure::invalid);
    QSet<QUuid> groups;
    for (const Annotation& annotation : edits.annotations)
        if (annotation.groupID && selection.contains(annotation.id))
            groups.insert(*annotation.groupID);
    Selection expanded = selection;
    for (const Annotation& annotation : edits.annotations)
        if (annotation.groupID && groups.contains(*annotation.groupID))
            expanded.insert(annotation.id);
    return expanded;
}

vistrel::Result<Change, DocumentFailure> AnnotationCommands::deleted(const Selection& selection,
                                                                     const EditState& edits) {
    VISTREL_TRY(const Selection doomed, writable(selection, edits));
    EditState next = edits;
    std::erase_if(next.annotations,
                  [&](const Annotation& annotation) { return doomed.contains(annotation.id); });
    return Change{std::move(next), {}};
}

vistrel::Result<Change, DocumentFailure>
AnnotationCommands::removedInstance(const QUuid& id, const EditState& edits) {
    const auto found =
        std::find_if(edits.annotations.begin(), edits.annotations.end(),
                     [&](const Annotation& annotation) { return annotation.id == id; });
    if (found == edits.annotations.end() || found->isLocked)
        return failure(DocumentFailure::invalid);
    const std::optional<QUuid> group = found->groupID;
    EditState next = edits;
    next.annotations.erase(next.annotations.begin() + (found - edits.annotations.begin()));
    if (group) {
        std::vector<Annotation*> members;
        for (Annotation& annotation : next.annotations)
            if (annotation.groupID == group)
                members.push_back(&annotation);
        // A group is never left with a single member.
        if (members.size() == 1)
            members.front()->groupID.reset();
    }
    return Change{std::move(next), {}};
}

vistrel::Result<Change, DocumentFailure> AnnotationCommands::grouped(const Selection& selection,
                                                                     const EditState& edits) {
    VISTREL_TRY(const Selection members, writable(selection, edits));
    if (members.size() < 2)
        return failure(DocumentFailure::invalid);
    const QUuid group = QUuid::createUuid();
    EditState next = edits;
    for (Annotation& annotation : next.annotations)
        if (members.contains(annotation.id))
            annotation.groupID = group;
    return Change{std::move(next), members};
}

vistrel::Result<Change, DocumentFailure> AnnotationCommands::ungrouped(const Selection& selection,
                                                                       const EditState& edits) {
    VISTREL_TRY(const Selection members, writable(selection, edits));
    EditState next = edits;
    for (Annotation& annotation : next.annotations)
        if (members.contains(annotation.id))
            annotation.groupID.reset();
    return Change{std::move(next), members};
}

vistrel::Result<Change, DocumentFailure>
AnnotationCommands::locked(const Selection& selection, const EditState& edits, bool value) {
    VISTREL_TRY(const Selection members, expandedSelection(selection, edits));
    EditState next = edits;
    for (Annotation& annotation : next.annotations)
        if (members.contains(annotation.id))
            annotation.isLocked = value;
    return Change{std::move(next), members};
}

vistrel::Result<Change, DocumentFailure>
AnnotationCommands::reordered(const Selection& selection, const EditState& edits, Layer layer) {
    VISTREL_TRY(const Selection moving, writable(selection, edits));
    EditState next = edits;
    std::vector<Annotation>& list = next.annotations;
    const auto selected = [&](const Annotation& annotation) {
        return moving.contains(annotation.id);
    };
    switch (layer) {
    case Layer::front:
        std::stable_partition(list.begin(), list.end(),
                              [&](const Annotation& annotation) { return !selected(annotation); });
        break;
    case Layer::back:
        std::stable_partition(list.begin(), list.end(), selected);
        break;
    case Layer::forward:
        for (std::size_t i = list.size() < 2 ? 0 : list.size() - 1; i-- > 0;)
            if (selected(list[i]) && !selected(list[i + 1]))
                std::swap(list[i], list[i + 1]);
        break;
    case Layer::backward:
        for (std::size_t i = 1; i < list.size(); ++i)
            if (selected(list[i]) && !selected(list[i - 1]))
                std::swap(list[i], list[i - 1]);
        break;
    }
    return Change{std::move(next), moving};
}

std::optional<QRectF>
AnnotationCommands::bounds(const Selection& ids, const EditState& edits,
                           const std::optional<OutputProjection>& projection) {
    std::optional<QRectF> united;
    for (const Annotation& annotation : edits.annotations)
        if (ids.contains(annotation.id)) {
            const QRectF rect = rectOf(annotation, projection);
            united = united ? united->united(rect) : rect;
        }
    return united;
}

vistrel::Result<Change, DocumentFailure>
AnnotationCommands::translated(const Selection& selection, const EditState& edits, double dx,
                               double dy, const std::optional<OutputProjection>& projection) {
    if (!isAcceptable(dx, dy))
        return failure(DocumentFailure::invalid);
    VISTREL_TRY(const Selection moving, writable(selection, edits));
    const QPointF offset = sourceOffset(dx, dy, projection);
    if (offset.x() == 0 && offset.y() == 0)
        return unchanged(edits, moving);
    EditState next = edits;
    for (Annotation& annotation : next.annotations)
        if (moving.contains(annotation.id))
            move(annotation, offset);
    return Change{std::move(next), moving};
}

vistrel::Result<Change, DocumentFailure>
AnnotationCommands::duplicated(const Selection& selection, const EditState& edits, double dx,
                               double dy, const std::optional<OutputProjection>& projection) {
    VISTREL_TRY(const Selection copied, expandedSelection(selection, edits));
    if (!isAcceptable(dx, dy))
        return failure(DocumentFailure::invalid);
    const QPointF offset = sourceOffset(dx, dy, projection);
    Change change{edits, {}};
    std::map<QUuid, QUuid> newGroups;
    for (const Annotation& annotation : edits.annotations) {
        if (!copied.contains(annotation.id))
            continue;
        Annotation copy = annotation;
        copy.id = QUuid::createUuid();
        if (annotation.groupID) {
            auto [entry, isNew] = newGroups.try_emplace(*annotation.groupID, QUuid());
            if (isNew)
                entry->second = QUuid::createUuid();
            copy.groupID = entry->second;
        }
        move(copy, offset);
        change.selection.insert(copy.id);
        change.edits.annotations.push_back(std::move(copy));
    }
    return change;
}

vistrel::Result<Change, DocumentFailure>
AnnotationCommands::aligned(const Selection& selection, const EditState& edits, Alignment alignment,
                            const std::optional<OutputProjection>& projection) {
    VISTREL_TRY(const Selection moving, writable(selection, edits));
    const std::vector<Unit> units = unitsOf(moving, edits, projection);
    const std::optional<QRectF> target = bounds(moving, edits, projection);
    if (units.size() < 2 || !target)
        return unchanged(edits, moving);
    EditState next = edits;
    for (const Unit& unit : units) {
        const QRectF& rect = unit.rect;
        QPointF offset;
        switch (alignment) {
        case Alignment::left:
            offset.setX(target->left() - rect.left());
            break;
        case Alignment::horizontalCenter:
            offset.setX(target->center().x() - rect.center().x());
            break;
        case Alignment::right:
            offset.setX(target->right() - rect.right());
            break;
        case Alignment::top:
            offset.setY(target->top() - rect.top());
            break;
        case Alignment::verticalCenter:
            offset.setY(target->center().y() - rect.center().y());
            break;
        case Alignment::bottom:
            offset.setY(target->bottom() - rect.bottom());
            break;
        }
        const QPointF mapped = sourceOffset(offset.x(), offset.y(), projection);
        for (const std::size_t index : unit.indices)
            move(next.annotations[index], mapped);
    }
    return Change{std::move(next), moving};
}

vistrel::Result<Change, DocumentFailure>
AnnotationCommands::distributed(const Selection& selection, const EditState& edits, Axis axis,
                                const std::optional<OutputProjection>& projection) {
    VISTREL_TRY(const Selection moving, writable(selection, edits));
    std::vector<Unit> units = unitsOf(moving, edits, projection);
    const bool horizontal = axis == Axis::horizontal;
    const auto leading = [&](const QRectF& rect) { return horizontal ? rect.left() : rect.top(); };
    const auto size = [&](const QRectF& rect) { return horizontal ? rect.width() : rect.height(); };
    std::stable_sort(units.begin(), units.end(), [&](const Unit& a, const Unit& b) {
        if (leading(a.rect) != leading(b.rect))
            return leading(a.rect) < leading(b.rect);
        return a.indices.front() < b.indices.front();
    });
    const std::optional<QRectF> common = bounds(moving, edits, projection);
    if (units.size() < 3 || !common)
        return unchanged(edits, moving);
    double total = 0;
    for (const Unit& unit : units)
        total += size(unit.rect);
    // Negative when the units are longer than the span: they then overlap evenly.
    const double gap = (size(*common) - total) / double(units.size() - 1);
    double cursor = leading(*common);
    EditState next = edits;
    for (const Unit& unit : units) {
        const double along = cursor - leading(unit.rect);
        const QPointF mapped =
            sourceOffset(horizontal ? along : 0, horizontal ? 0 : along, projection);
        for (const std::size_t index : unit.indices)
            move(next.annotations[index], mapped);
        cursor += gap + size(unit.rect);
    }
    return Change{std::move(next), moving};
}

} // namespace vistrel
