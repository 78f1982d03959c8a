#pragma once

#include "VistrelKit/Document/EditState.h"
#include "VistrelKit/Editing/AnnotationCommands.h"

#include <QSet>
#include <QString>
#include <QUuid>

#include <optional>

namespace vistrel {

// Which annotations the canvas has selected, and the primary one whose style and kind stand for
// them. View state only: never stored, never an undo step. The ids may outlive their
// annotations; every reader looks only at annotations the edits hold.
class CanvasSelection {
public:
    using Selection = AnnotationCommands::Selection;

    const Selection& ids() const { return m_ids; }
    const std::optional<QUuid>& primary() const { return m_primary; }

    // Keeps the ids that exist, widens them to whole groups, and keeps the primary when it is
    // still selected, else takes the topmost selected annotation.
    void select(const Selection& ids, std::optional<QUuid> primary, const EditState& edits);
    // One annotation with its group, as the primary; none clears the selection. The id is
    // taken as it is, even when the edits lack it.
    void setSelectedID(std::optional<QUuid> id, const EditState& edits);
    void setPrimary(const QUuid& id) { m_primary = id; }
    void clear();

    // The selected ids the edits hold.
    Selection existing(const EditState& edits) const;
    // A group counts once.
    int unitCount(const EditState& edits) const;
    bool anyLocked(const EditState& edits) const;
    const Annotation* primaryAnnotation(const EditState& edits) const;

    // The spoken description of the selection; none when nothing is selected.
    std::optional<QString> accessibilitySummary(const EditState& edits) const;

private:
    Selection m_ids;
    std::optional<QUuid> m_primary;
};

const Annotation* findAnnotation(const EditState& edits, const QUuid& id);

} // namespace vistrel
