#include "App/Output/Export/MarkupDecorationInspector.h"

#include "App/Editor/Inspector/MarkupInspector.h"

#include <QScrollBar>

namespace vistrel {

MarkupDecorationInspector::MarkupDecorationInspector(const ExportInspectorRequest& request,
                                                     UserDefaults* defaults) {
    MarkupInspector::Host host;
    host.presetRoot = request.presetRoot;
    host.onBackgroundImage = request.onBackgroundImage;
    if (request.canApplyChanges)
        host.canApplyChanges = request.canApplyChanges;
    host.defaults = defaults;
    m_inspector = new MarkupInspector(MarkupInspector::Scope::decoration, true, *request.canvas,
                                      std::move(host));
}

MarkupDecorationInspector::~MarkupDecorationInspector() {
    delete m_inspector.data();
}

ExportInspectorFactory MarkupDecorationInspector::factory(UserDefaults* defaults) {
    return [defaults](const ExportInspectorRequest& request) {
        return std::make_unique<MarkupDecorationInspector>(request, defaults);
    };
}

QWidget* MarkupDecorationInspector::view() {
    return m_inspector;
}

void MarkupDecorationInspector::rebuildOutputInspector() {
    if (!m_inspector)
        return;
    const int position = m_inspector->verticalScrollBar()->value();
    m_inspector->rebuild();
    m_inspector->verticalScrollBar()->setValue(position);
}

} // namespace vistrel
