#include "VistrelKit/Editing/CanvasSelection.h"

#include "VistrelKit/Document/AnnotationGeometry.h"
#include "VistrelKit/Editing/DraftGeometry.h"
#include "VistrelKit/Editing/EditorTool.h"
#include "VistrelKit/Localisation/L10n.h"

namespace vistrel {

const Annotation* findAnnotation(const EditState& edits, const QUuid& id) {
    for (const Annotation& annotation : edits.annotations)
        if (annotation.id == id)
            return &annotation;
    return nullptr;
}

void CanvasSelection::select(const Selection& ids, std::optional<QUuid> primary,
                             const EditState& edits) {
    Selection kept;
    for (const Annotation& annotation : edits.annotations)
        if (ids.contains(annotation.id))
            kept.insert(annotation.id);
    m_ids = AnnotationCommands::expandedSelection(kept, edits).valueOr(kept);
    if (primary && m_ids.contains(*primary)) {
        m_primary = primary;
        return;
    }
    m_primary.reset();
    for (auto annotation = edits.annotations.rbegin(); annotation != edits.annotations.rend();
         ++annotation)
        if (m_ids.contains(annotation->id)) {
            m_primary = annotation->id;
            break;
        }
}

void CanvasSelection::setSelectedID(std::optional<QUuid> id, const EditState& edits) {
    if (!id) {
        clear();
        return;
    }
    const Selection one{*id};
    m_ids = AnnotationCommands::expandedSelection(one, edits).valueOr(one);
    m_primary = id;
}

void CanvasSelection::clear() {
    m_ids.clear();
    m_primary.reset();
}

CanvasSelection::Selection CanvasSelection::existing(const EditState& edits) const {
    Selection result;
    for (const Annotation& annotation : edits.annotations)
        if (m_ids.contains(annotation.id))
            result.insert(annotation.id);
    return result;
}

int CanvasSelection::unitCount(const EditState& edits) const {
    QSet<QUuid> units;
    for (const Annotation& annotation : edits.annotations)
        if (m_ids.contains(annotation.id))
            units.insert(annotation.groupID.value_or(annotation.id));
    return int(units.size());
}

bool CanvasSelection::anyLocked(const EditState& edits) const {
    for (const Annotation& annotation : edits.annotations)
        if (annotation.isLocked && m_ids.contains(annotation.id))
            return true;
    return false;
}

const Annotation* CanvasSelection::primaryAnnotation(const EditState& edits) const {
    return m_primary ? findAnnotation(edits, *m_primary) : nullptr;
}

std::optional<QString> CanvasSelection::accessibilitySummary(const EditState& edits) const {
    const qsizetype count = existing(edits).size();
    if (count >= 2)
        return L10n::selectedObjects(QString::number(count));
    if (!m_primary)
        return std::nullopt;
    for (std::size_t index = 0; index < edits.annotations.size(); ++index) {
        const Annotation& annotation = edits.annotations[index];
        if (annotation.id != *m_primary)
            continue;
        const PixelRect bounds = AnnotationGeometry::bounds(annotation);
        const auto whole = [](double value) {
            return QString::number(qint64(DraftGeometry::roundHalfAway(value)));
        };
        const bool editable =
            annotation.kind == AnnotationKind::text || annotation.kind == AnnotationKind::callout;
        return L10n::selectedAnnotation(
            QString::number(index + 1), QString::number(edits.annotations.size()),
            EditorTools::localizedName(EditorTools::tool(annotation.kind)), whole(bounds.x),
            whole(bounds.y), whole(bounds.width), whole(bounds.height),
            editable ? L10n::editTextAction() : QString());
    }
    return std::nullopt;
}

} // namespace vistrel
