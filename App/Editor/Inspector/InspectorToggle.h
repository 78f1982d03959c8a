#pragma once

#include <QString>

#include <functional>

class QCheckBox;

namespace vistrel {

class MarkupInspector;

// A check-box row: every click hands the new state to `apply`.
QCheckBox* inspectorToggle(MarkupInspector& inspector, const QString& title, bool value,
                           std::function<void(bool)> apply);

} // namespace vistrel
