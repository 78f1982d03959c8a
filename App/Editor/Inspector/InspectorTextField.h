#pragma once

#include <QString>

#include <functional>

class QLineEdit;

namespace vistrel {

class MarkupInspector;

// A free text row: the text as typed, empty included, goes to `apply` when editing ends.
QLineEdit* inspectorTextField(MarkupInspector& inspector, const QString& title,
                              const QString& value, std::function<void(const QString&)> apply);

// The text fields of the inspector's rows.
namespace InspectorTextField {

// A small field whose action runs when editing ends: Return, Tab or a click elsewhere.
QLineEdit* make(MarkupInspector& inspector, const QString& text);

// Puts the last accepted text back and tells assistive technologies why.
void refuse(QLineEdit& field, const QString& accepted, const QString& reason);

} // namespace InspectorTextField

} // namespace vistrel
