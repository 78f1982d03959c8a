#pragma once

#include "App/Output/Export/ExportDecorationInspector.h"

#include <QPointer>

namespace vistrel {

class MarkupInspector;
class UserDefaults;

// The export window's decoration tab over the editor's markup inspector: the output and canvas
// rows with the quick properties, editing the window's private draft.
class MarkupDecorationInspector final : public ExportDecorationInspector {
public:
    // `defaults`: the saved colours of the colour wells; none turns them off. Not owned.
    MarkupDecorationInspector(const ExportInspectorRequest& request, UserDefaults* defaults);
    ~MarkupDecorationInspector() override;

    static ExportInspectorFactory factory(UserDefaults* defaults);

    QWidget* view() override;
    // Keeps the scroll position across the rebuild.
    void rebuildOutputInspector() override;

private:
    // The window may take the view over and delete it with its own widgets.
    QPointer<MarkupInspector> m_inspector;
};

} // namespace vistrel
