#pragma once

#include "App/Editor/Canvas/EditorCanvas.h"
#include "App/Editor/Window/EditorOwner.h"
#include "VistrelKit/Editing/EditorImageImport.h"
#include "VistrelKit/Editing/EditorOptionValues.h"
#include "VistrelKit/Runtime/MainExecutor.h"
#include "VistrelKit/Runtime/TaskScope.h"

#include <QObject>
#include <QPointer>

#include <map>
#include <memory>

class QKeyEvent;

namespace vistrel {

class CentredScrollArea;
class CropCoordinateFields;
class EditorContextBar;
class EditorPopover;
class EditorSourceViewport;
class EditorToolBar;
class EditorWindow;
class MarkupInspector;
class ObjectListController;
class UserDefaults;

// The editor window of one host (a shot or a guide step) around the editor canvas: the tool
// bar, the context bar with the options of the current tool and the status line, zoom and
// fitting, keyboard routing, and the Done, cancel and close sequences. It edits the host's
// session; every change is one undo step of that session. Main thread only.
//
// The host creates it, then calls show(); flushDraft() before it reads the document, and
// closeForShot() when it closes.
class EditorController final : public QObject {
    Q_OBJECT

public:
    struct Services {
        EditorCanvas::Services canvas;
        // The saved colours of the colour picker and the eyedropper.
        UserDefaults* defaults = nullptr;
    };

    static constexpr QSize minimumWindowSize{960, 540};
    static constexpr Size placementMinimumSize{920, 540};

    EditorController(EditorOwner& owner, Services services);
    ~EditorController() override;

    EditorOwner& owner() const { return m_owner; }
    EditorCanvas& canvas() const { return *m_canvas; }
    EditorWindow* window() const { return m_window.get(); }
    EditorToolBar& toolBar() const { return *m_toolBar; }
    EditorContextBar& contextBar() const { return *m_contextBar; }
    CentredScrollArea& scrollArea() const { return *m_scroll; }
    bool isCompleting() const { return m_completing; }
    double inheritedZoom() const { return m_inheritedZoom; }
    bool isFitMode() const { return m_fitMode; }
    // The sharp source cut-out at high zoom.
    EditorSourceViewport& sourceViewport() const { return *m_sourceViewport; }

    // Lifecycle.
    void show(bool crop);
    void done();
    bool flushDraft();
    void closeForShot();
    void cancelEmbedded();
    // The close button: Done for a shot, Cancel for a guide step; the window closes itself
    // only through closeForShot().
    void windowShouldClose();
    void windowDidBecomeKey();
    void windowDidResignKey();
    void windowDidResize();
    // The window moved to a screen of another scale, or its screen's scale changed.
    void windowDidChangeBackingProperties();

    // Zoom: 0 the shot's own size, 1 fit to the window, 2 50 %, 3 100 %, 4 200 %.
    void zoomAction(int index);
    void fitCanvas();
    void centerOutput();
    // The output area as shown at the current zoom, on the screen; none without a window.
    std::optional<Rect> displayedOutputFrame() const;

    // Asks for a picture file and places it on the shot as an image annotation, or makes it
    // the output frame's background; one import at a time.
    void importImage();
    void importImage(EditorImageImport::Purpose purpose);
    bool isImportingImage() const { return m_importing; }
    Task<void>
    importImage(QString path,
                EditorImageImport::Purpose purpose = EditorImageImport::Purpose::annotation);

    // The popovers: the markup inspector of the tool or selection (a toggle), the decoration
    // inspector (always afresh), and the object list (a toggle).
    void showProperties();
    void showDecoration();
    void showObjects();
    void showCropCoordinates();
    CropCoordinateFields& cropFields() const { return *m_cropFields; }
    // The inspector of the open properties or decoration popover, or none.
    MarkupInspector* inspector() const;
    bool isInspectingDecoration() const { return m_inspectingDecoration; }
    ObjectListController* objectList() const;

    void undo();
    void redo();
    void advanceFocus(bool backwards);
    const std::vector<QWidget*>& keyViews() const { return m_keyViews; }

    // Ctrl shortcuts and the keys the window routes before the focused control; true when
    // the key was handled here.
    bool handleKeyEquivalent(const QKeyEvent& key);

    void updateControls();
    void updateStatus();

    // The built-in check of the magnifier's quick controls, run only by the hidden editor probe
    // on a throw-away editor without annotations (it places, edits and undoes a lens and
    // resizes the window): check name to pass. A run that is not hidden, or over an annotated
    // shot, gives only "guard" false; Return placing no lens only "created" false.
    std::map<QString, bool> magnifierControlsFunctionalChecks();
    // The numbers the option pop-ups show, item by item, with the canvas's current values.
    void updateFontSizeOptions();
    void updateStyleOptions();
    const std::vector<double>& optionValues(EditorOptionValues::List list) const {
        return m_optionValues.at(list);
    }

private:
    void buildWindow();
    void placeWindow();
    void wireCanvas();
    void wireControls();
    void buildFocusRing();

    void toolAction(EditorTool tool);
    void showToolVariants(EditorTool tool, QWidget* sender);
    void showMoreTools(QWidget* sender);
    void widthAction();
    void showCustomColor();
    void showSaveOptions(QWidget* sender);
    void ratioAction(int index);
    void optionAction(EditorOptionValues::List list, int index);
    void updateOptions(EditorOptionValues::List list, double current);
    void popUpToolMenu(const std::vector<EditorTool>& tools, QWidget* sender);
    void historyStep(bool redo);

    void openInspector(bool decoration, QWidget* anchor);
    void closePopovers();

    PixelRect outputRect() const;
    QWidget* firstResponder() const;
    bool isEditingTextField() const;

    EditorOwner& m_owner;
    Services m_services;
    std::unique_ptr<EditorWindow> m_window;
    EditorCanvas* m_canvas = nullptr;
    CentredScrollArea* m_scroll = nullptr;
    EditorToolBar* m_toolBar = nullptr;
    EditorContextBar* m_contextBar = nullptr;
    QPointer<QWidget> m_colorPopover;
    QPointer<EditorPopover> m_propertiesPopover;
    bool m_inspectingDecoration = false;
    std::optional<AnnotationKind> m_inspectedKind;
    QPointer<EditorPopover> m_objectsPopover;
    CropCoordinateFields* m_cropFields = nullptr;
    std::unique_ptr<EditorSourceViewport> m_sourceViewport;
    QPointer<EditorPopover> m_cropPopover;
    QPointer<ObjectListController> m_objectsList;
    std::map<EditorTool, EditorTool> m_toolVariants;
    std::map<EditorOptionValues::List, std::vector<double>> m_optionValues;
    std::vector<QWidget*> m_keyViews;
    EditorTool m_feedbackTool = EditorTool::select;
    double m_inheritedZoom = 1;
    bool m_fitMode = false;
    bool m_centred = false;
    bool m_completing = false;
    QString m_accessibilitySummary;
    bool m_importing = false;
    // Last, so that work still running is cancelled before anything it uses goes.
    TaskScope m_tasks{MainExecutor::shared()};
};

} // namespace vistrel
