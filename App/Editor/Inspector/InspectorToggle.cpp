#include "App/Editor/Inspector/InspectorToggle.h"

#include "App/Editor/Inspector/MarkupInspector.h"

#include <QCheckBox>
#include <QPointer>

namespace vistrel {

QCheckBox* inspectorToggle(MarkupInspector& inspector, const QString& title, bool value,
                           std::function<void(bool)> apply) {
    auto* box = new QCheckBox;
    box->setChecked(value);
    const QPointer<QCheckBox> control(box);
    inspector.setAction(box, [control, apply = std::move(apply)] {
        if (control)
            apply(control->isChecked());
    });
    QObject::connect(box, &QCheckBox::clicked, &inspector,
                     [&inspector, box] { inspector.act(box); });
    inspector.row(title, box);
    return box;
}

} // namespace vistrel
