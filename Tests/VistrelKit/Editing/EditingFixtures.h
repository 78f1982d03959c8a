#pragma once

// Small edit states for the editing models' tests.

#include "VistrelKit/Document/EditState.h"

#include <QUuid>

#include <optional>

namespace vistrel::testing {

inline Annotation box(double x, double y, double w, double h,
                      std::optional<QUuid> group = std::nullopt, bool locked = false) {
    Annotation annotation(AnnotationKind::rectangle);
    annotation.points = {{x, y}, {x + w, y + h}};
    annotation.lineWidth = 4;
    annotation.fontSize = 28;
    annotation.groupID = group;
    annotation.isLocked = locked;
    return annotation;
}

inline EditState editsOf(std::vector<Annotation> annotations) {
    EditState edits;
    edits.annotations = std::move(annotations);
    return edits;
}

} // namespace vistrel::testing
