#include "App/Editor/Inspector/InspectorTextField.h"

#include "App/Editor/Inspector/MarkupInspector.h"

#include <QAccessible>
#include <QLineEdit>
#include <QPointer>

namespace vistrel {

QLineEdit* InspectorTextField::make(MarkupInspector& inspector, const QString& text) {
    auto* field = new QLineEdit(text);
    QFont font = field->font();
    font.setPixelSize(12);
    field->setFont(font);
    QObject::connect(field, &QLineEdit::editingFinished, &inspector,
                     [&inspector, field] { inspector.act(field); });
    return field;
}

void InspectorTextField::refuse(QLineEdit& field, const QString& accepted, const QString& reason) {
    field.setText(accepted);
    field.setAccessibleDescription(reason);
    QAccessibleValueChangeEvent changed(&field, accepted);
    QAccessible::updateAccessibility(&changed);
}

QLineEdit* inspectorTextField(MarkupInspector& inspector, const QString& title,
                              const QString& value, std::function<void(const QString&)> apply) {
    QLineEdit* field = InspectorTextField::make(inspector, value);
    const QPointer<QLineEdit> control(field);
    inspector.setAction(field, [control, apply = std::move(apply)] {
        if (control)
            apply(control->text());
    });
    inspector.row(title, field);
    return field;
}

} // namespace vistrel
