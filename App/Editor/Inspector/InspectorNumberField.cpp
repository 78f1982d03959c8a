#include "App/Editor/Inspector/InspectorNumberField.h"

#include "App/Editor/Inspector/InspectorTextField.h"
#include "App/Editor/Inspector/MarkupInspector.h"
#include "VistrelKit/Localisation/L10n.h"
#include "VistrelKit/Values/RangeCheck.h"
#include "VistrelKit/Values/TypedNumber.h"

#include <QAccessible>
#include <QLineEdit>
#include <QPointer>

#include <memory>

namespace vistrel {

QLineEdit* inspectorNumberField(MarkupInspector& inspector, const QString& title, double value,
                                double minimum, double maximum, std::function<void(double)> apply) {
    QLineEdit* field = InspectorTextField::make(inspector, TypedNumber::formatted(value));
    const QPointer<QLineEdit> control(field);
    // Shared, not captured by value: the inspector runs a copy of the action.
    auto accepted = std::make_shared<double>(value);
    inspector.setAction(field, [control, accepted, minimum, maximum, apply = std::move(apply)] {
        if (!control)
            return;
        const std::optional<double> typed = TypedNumber::parse(control->text());
        if (typed && isFiniteWithin(*typed, minimum, maximum)) {
            *accepted = *typed;
            control->setAccessibleDescription({});
            apply(*typed);
            return;
        }
        InspectorTextField::refuse(*control, TypedNumber::formatted(*accepted),
                                   L10n::markupInvalidValue());
    });
    inspector.row(title, field);
    return field;
}

} // namespace vistrel
