#pragma once

#include "App/Kit/Controls/KeyboardPopUpButton.h"
#include "VistrelKit/Editing/AnnotationStylePresets.h"
#include "VistrelKit/Output/OutputStyle.h"
#include "VistrelKit/Rendering/OutputStylePresets.h"
#include "VistrelKit/Runtime/MainExecutor.h"
#include "VistrelKit/Runtime/TaskScope.h"

#include <QPointer>
#include <QScrollArea>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class QLabel;
class QMenu;
class QLineEdit;
class QVBoxLayout;

namespace vistrel {

class EditorCanvas;
class UserDefaults;

// The markup inspector: a scrolling column of labelled property rows over an editor canvas.
// Scope `tool` shows the properties of the annotation kind in context (the selection, the text
// being typed or the current tool), the crop rows in crop mode and the saved annotation
// styles; scope `decoration` shows the output rows (orientation, frame, background, presets)
// and the canvas rows. Every accepted entry goes straight to the canvas, which commits it as
// one undo step; nothing is staged. The inspector does not observe the canvas: a change made
// elsewhere shows when the rows are rebuilt or a new inspector is made. Main thread only.
class MarkupInspector final : public QScrollArea {
    Q_OBJECT

public:
    enum class Scope { tool, decoration };

    // What the host supplies.
    struct Host {
        // The folder of the saved annotation styles and output presets; none offers neither.
        std::optional<QString> presetRoot;
        // Asked to choose a picture as output background.
        std::function<void()> onBackgroundImage;
        // Reads the output preset with the id; the folder's own store when not set.
        std::function<Task<Result<OutputStylePreset, OutputStylePresets::Failure>>(QUuid)>
            loadPreset;
        // Asked before a saved style or an output preset is applied.
        std::function<bool()> canApplyChanges = [] { return true; };
        // The saved colours that the colour wells' picker offers; none: the wells are off.
        UserDefaults* defaults = nullptr;
    };

    static constexpr int columnWidth = 340;
    static constexpr int rowWidth = 308;
    static constexpr int labelWidth = 128;
    static constexpr int controlWidth = 172;
    static constexpr int rowHeight = 30;
    static constexpr int maximumHeight = 570;

    // `showsQuickProperties`: whether the magnifier's shape, lens size and zoom rows are shown
    // (the editor's context bar offers them already). Builds the rows at once.
    MarkupInspector(Scope scope, bool showsQuickProperties, EditorCanvas& canvas, Host host,
                    QWidget* parent = nullptr);
    ~MarkupInspector() override;

    Scope scope() const { return m_scope; }
    bool showsQuickProperties() const { return m_showsQuickProperties; }
    EditorCanvas& canvas() const { return m_canvas; }
    const Host& host() const { return m_host; }

    // 356 wide; 36 points a row plus 32, at most 570.
    QSize sizeHint() const override;

    // The arranged rows, top to bottom: labelled rows and rows of buttons.
    std::vector<QWidget*> rows() const;
    // The texts of the labelled rows.
    QStringList rowLabels() const;
    // The control of the first row labelled `label`, or none.
    QWidget* rowControl(const QString& label) const;
    // The document column's height: 38 points a row plus 32.
    int contentHeight() const;

    // Row building, for the rows of each role.
    void row(const QString& title, QWidget* control);
    void actionRow(const std::vector<QWidget*>& views);
    // A row of the whole width for a message label, without a title of its own.
    void statusRow(QLabel* status);
    // The action of a control made by the inspector, run by `act`.
    void setAction(const QObject* control, std::function<void()> action);
    // Runs the action of the control; nothing for a control the inspector did not make.
    void act(const QObject* control);

    // Removes every row and action and builds the rows anew from the document.
    void rebuild();

    // The menu of the section's ellipsis button: replace and delete the saved output preset
    // (or annotation style) chosen in its pop-up, enabled only while one is chosen.
    std::unique_ptr<QMenu> managementMenu(bool outputPresets, QWidget* parent);

    // The output style changes of the decoration rows: the change applied to the stored style
    // (the identity style when there is none) and committed; a refusal shows a message and
    // rebuilds the rows so that they show the stored values again.
    void changeOutputStyle(const std::function<void(OutputStyle&)>& change);
    void changeFrame(const std::function<void(OutputFrame&)>& change);

    // The saved output presets, applied and managed from the decoration rows.
    const std::vector<OutputStylePresetSummary>& presetSummaries() const {
        return m_presetSummaries;
    }
    KeyboardPopUpButton* presetMenu() const { return m_presetMenu; }
    QLineEdit& presetName() const { return *m_presetName; }
    QLabel& outputStatus() const { return *m_outputStatus; }
    void choosePreset(int index);
    void saveOutputPreset();
    void replaceOutputPreset();
    void deleteOutputPreset();

    // The saved annotation styles of the kind in context.
    const std::vector<AnnotationStylePreset>& annotationRecords() const {
        return m_annotationRecords;
    }
    KeyboardPopUpButton* annotationMenu() const { return m_annotationMenu; }
    QLineEdit& annotationName() const { return *m_annotationName; }
    QLabel& annotationStatus() const { return *m_annotationStatus; }
    void chooseAnnotationStyle(int index);
    void saveAnnotationStyle();
    void replaceAnnotationStyle();
    void deleteAnnotationStyle();

    // The built-in check of the rows' bindings, shapes and geometry over a tiny shot of its
    // own, run only by the hidden editor probes: check name to pass. A run that is not hidden
    // gives only "inspector.hiddenGuard" false; a fixture that cannot be made only
    // "inspector.fixture" false.
    static std::map<QString, bool> functionalChecks();

    // The process-wide stores, one per folder, shared by every inspector.
    static Result<OutputStylePresets*, OutputStylePresets::Failure>
    presetStore(const QString& root);
    static Result<AnnotationStylePresets*, AnnotationStylePresets::Failure>
    annotationStore(const QString& root);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void build();
    void buildKindRows();
    void buildCropRows();
    void buildOutputRows();
    void buildFrameRows(const OutputFrame& frame);
    void buildPresetRows();
    void buildCanvasRows();
    void buildAnnotationStyleRows();
    void updateContentHeight();
    // The scroll bar shows only while the rows themselves do not fit.
    void updateScrollBar();
    // The fields whose text outlives a rebuild of the rows.
    std::vector<QWidget*> keptFields() const;

    void chooseBuiltinStyle(int index);
    void chooseBackground(int value);
    void showManagementMenu(QWidget* sender, bool outputPresets);

    void reloadPresets();
    void storeOutputPreset(std::optional<QUuid> replacing);
    Task<void> applyPreset(QUuid id, std::uint64_t choice);
    Task<Result<OutputStylePreset, OutputStylePresets::Failure>> loadPreset(QUuid id);
    Task<void> listPresets();
    Task<void> savePreset(QString title, OutputStyle style, DocumentAssets assets,
                          std::optional<QUuid> replacing);
    Task<void> removePreset(QUuid id);

    void reloadAnnotationStyles();
    void storeAnnotationStyle(std::optional<QUuid> replacing);
    Task<void> listAnnotationStyles(AnnotationKind kind);
    Task<void> saveStyle(QString title, AnnotationStyle style, std::optional<QUuid> replacing);
    Task<void> removeStyle(QUuid id);

    const Scope m_scope;
    const bool m_showsQuickProperties;
    EditorCanvas& m_canvas;
    const Host m_host;

    QWidget* m_column = nullptr;
    QVBoxLayout* m_rows = nullptr;
    std::map<const QObject*, std::function<void()>> m_actions;

    std::vector<AnnotationStylePreset> m_annotationRecords;
    QPointer<KeyboardPopUpButton> m_annotationMenu;
    QLineEdit* m_annotationName = nullptr;
    QLabel* m_annotationStatus = nullptr;

    std::vector<OutputStylePresetSummary> m_presetSummaries;
    QPointer<KeyboardPopUpButton> m_presetMenu;
    QLineEdit* m_presetName = nullptr;
    QLabel* m_outputStatus = nullptr;
    // Only the latest preset choice is applied, whichever load finishes last.
    std::uint64_t m_presetChoice = 0;

    // Last, so that store work still running is cancelled before anything it uses goes.
    TaskScope m_tasks{MainExecutor::shared()};
};

} // namespace vistrel
