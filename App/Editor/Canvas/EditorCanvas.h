#pragma once

#include "App/Editor/Canvas/InlineTextView.h"
#include "VistrelKit/Document/DocumentSession.h"
#include "VistrelKit/Document/LatestImagePreparation.h"
#include "VistrelKit/Editing/AnnotationCommands.h"
#include "VistrelKit/Editing/AnnotationStyle.h"
#include "VistrelKit/Editing/CanvasSelection.h"
#include "VistrelKit/Editing/CanvasSpace.h"
#include "VistrelKit/Editing/EditorTool.h"
#include "VistrelKit/Editing/MarkupPreviewPreparation.h"
#include "VistrelKit/Editing/PixelMeasurement.h"
#include "VistrelKit/Editing/RenderedPixelSampler.h"
#include "VistrelKit/Editing/SelectionSnap.h"
#include "VistrelKit/Editing/ToolSettings.h"
#include "VistrelKit/Runtime/Task.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

class QMenu;
class QScrollArea;

namespace vistrel {

class Pasteboard;

// The editing surface of one shot: shows the document at a zoom (the source with its crop, or
// the styled output) and edits its annotations and crop with the mouse and the keyboard. Every
// change is committed to the session as one undo step; the canvas itself keeps only view state
// (tool settings, selection) and what a gesture has not committed yet (drafts, drags, the
// inline text, a stroke-width preview), which it draws in place of the committed annotations.
// Coordinates: source pixels top left, y down; the widget's own coordinates are view points
// (Editing/CanvasSpace.h). Put it in a QScrollArea; it sizes itself to the layout times the
// zoom.
//
// What the editor window uses:
// - Construction: EditorCanvas(session, services). Starts with the select tool and the default
//   appearance; needs no window.
// - Callbacks (all optional, main thread): onTool (tool, selection, setting or document changed
//   through the canvas), onStatus (preview preparation ended, crop size, text changes), onDone
//   (Escape with nothing left to cancel), onCopy (the standard copy command: copy the image),
//   onImportImage (the image tool was used), onViewportChange (zoom or layout changed),
//   onSaveSample (keep a sampled colour; answers whether it was kept).
// - State: tool(), session(), zoom(), settings() (ink, widths, fonts, fill, opacities,
//   appearance: write a setting, then call applyStyleToSelection()), the crop state
//   (cropDraft(), cropRatio(), setCropRatio(), rememberingCropRatio(), lastCustomCropRatio()),
//   textOverflowsCanvas(), hasStrokeWidthEdit(), preparation() (failed(), isPreparing()),
//   sourceViewport (setSourceViewport()).
// - Derived: contextKind(), selectedAnnotationIDs(), selectionAccessibilitySummary(),
//   textUndoState(), canvasLayoutRect(), outputProjection(), sourceRect(forView),
//   viewRect(forSource).
// - Operations: setTool, prepareForEditing, setZoom, flushDraft, finishText,
//   releaseMosaicOverlays, the stroke-width edit (begin/preview/commit/cancel),
//   applyStyleToSelection, setAppearance, setAnnotationOpacity, setMagnifierDiameter,
//   setCropBounds, setCustomCropRatio, applyCrop, resetCrop, setOutputStyle, setCanvasStyle,
//   suggestCropEdges, importImage, importBackground, selectAll, selectObjects,
//   toggleSelectionLock, unlockAllAnnotations, the selection commands (delete, duplicate,
//   group, ungroup, layer order, align, distribute), deleteAllAnnotations, the saved styles
//   (annotationStyleKind, currentAnnotationStyle, applyAnnotationStyle), selectionMenu,
//   copySelectionPacket, pasteSelection, cut, undo, redo, undoTextIfEditing, and the pixel
//   tools (sampledPixel, updatePixelSample, copySampleColor, saveSampleColor, measurement,
//   saveMeasurement).
class EditorCanvas final : public QWidget {
    Q_OBJECT

public:
    // What the canvas needs from the application.
    struct Services {
        // For annotation copy and paste; the general pasteboard in the editor, a private one
        // in probes and tests. Must outlive the canvas.
        Pasteboard* objectPasteboard = nullptr;
        // The refusal sound.
        std::function<void()> beep;
        // Hidden self-test runs: refusals stay silent and unhandled keys are dropped.
        bool prohibitedActivation = false;
        // How the preview resources are prepared; the renderer's by default.
        MarkupPreviewPreparation::Prepare prepareResources;
    };

    using Selection = AnnotationCommands::Selection;

    EditorCanvas(std::shared_ptr<DocumentSession> session, Services services,
                 QWidget* parent = nullptr);
    ~EditorCanvas() override;

    std::function<void()> onTool;
    std::function<void()> onStatus;
    std::function<void()> onDone;
    std::function<void()> onCopy;
    std::function<void()> onImportImage;
    std::function<void()> onViewportChange;
    std::function<bool(const InkColor&)> onSaveSample;

    // The pasteboard types of annotation packets.
    static const QString objectType;    // one annotation
    static const QString selectionType; // several annotations

    DocumentSession& session() const { return *m_session; }
    EditorTool tool() const { return m_tool; }
    double zoom() const { return m_zoom; }
    ToolSettings& settings() { return m_settings; }
    const ToolSettings& settings() const { return m_settings; }
    const MarkupPreviewPreparation& preparation() const { return m_preparation; }

    // Tools.
    void setTool(EditorTool tool);
    void prepareForEditing(bool crop, std::optional<EditorTool> preferredTool);
    void setAppearance(const AnnotationAppearance& appearance);

    // Zoom and layout.
    void setZoom(double zoom);
    PixelRect canvasLayoutRect() const;
    std::optional<OutputProjection> outputProjection() const;
    CanvasSpace space() const;
    QRectF sourceRect(const QRectF& viewRect) const;
    QRectF viewRect(const QRectF& sourceRect) const;
    // A sharp cut-out of the source for the visible part, drawn over the small preview.
    struct SourceViewport {
        QImage image;
        PixelRect sourceRect;
    };
    void setSourceViewport(std::optional<SourceViewport> viewport);

    // Selection.
    Selection selectedAnnotationIDs() const;
    const CanvasSelection& selection() const { return m_selection; }
    std::optional<AnnotationKind> contextKind() const;
    std::optional<QString> selectionAccessibilitySummary() const;
    bool selectObjects(const Selection& ids);

    // Pending input.
    bool flushDraft();
    bool commitDrawingDraft();
    void cancelDraft();
    bool hasDraft() const { return m_draft.has_value(); }
    const std::optional<Annotation>& draft() const { return m_draft; }

    // Inline text.
    bool isEditingText() const { return m_textView != nullptr; }
    InlineTextView* textView() const { return m_textView; }
    bool finishText();
    bool completeTextEditing();
    void cancelText();
    bool textOverflowsCanvas() const { return m_textOverflowsCanvas; }
    // Absent without inline text; both false during a composition.
    std::optional<std::pair<bool, bool>> textUndoState() const;
    bool undoTextIfEditing(bool redo);

    // Live stroke-width edit from the window's slider.
    std::optional<QUuid> beginStrokeWidthEdit();
    bool previewStrokeWidth(double width, const QUuid& token);
    bool commitStrokeWidthEdit(std::optional<QUuid> token = std::nullopt);
    bool cancelStrokeWidthEdit(std::optional<QUuid> token = std::nullopt);
    bool hasStrokeWidthEdit() const { return m_strokeWidthEdit.has_value(); }

    // Styles and object commands.
    void applyStyleToSelection();
    void setAnnotationOpacity(double opacity);
    void setMagnifierDiameter(double diameter);
    void setCanvasStyle(const CanvasStyle& style);
    bool setOutputStyle(const std::optional<OutputStyle>& style, const DocumentAssets& adding);
    Result<void, DocumentFailure> importImage(const QByteArray& pngData);
    // The picture becomes the background of the output frame (the default frame when the
    // output has none).
    Result<void, DocumentFailure> importBackground(const QByteArray& pngData);
    void selectAll();
    void deleteSelection();
    void deleteAllAnnotations();
    void duplicateSelection();
    void groupSelection();
    void ungroupSelection();
    void changeSelectionLayer(AnnotationCommands::Layer layer);
    void alignSelection(AnnotationCommands::Alignment alignment);
    void distributeSelection(AnnotationCommands::Axis axis);
    void toggleSelectionLock();
    void unlockAllAnnotations();

    // Saved annotation styles: the kind whose styles apply now, the style to save, and a saved
    // style applied to the selection (or made the tool setting when nothing is selected).
    std::optional<AnnotationKind> annotationStyleKind() const;
    Result<AnnotationStyle, AnnotationStyle::Failure> currentAnnotationStyle() const;
    bool applyAnnotationStyle(const AnnotationStyle& style);

    // Crop.
    const std::optional<PixelRect>& cropDraft() const { return m_cropDraft; }
    std::optional<double> cropRatio() const { return m_cropRatio; }
    void setCropRatio(std::optional<double> ratio);
    std::optional<double> lastCustomCropRatio() const { return m_lastCustomCropRatio; }
    bool rememberingCropRatio() const { return m_rememberingCropRatio; }
    bool setCropBounds(const PixelRect& rect);
    void setCustomCropRatio(double ratio);
    bool applyCrop();
    void resetCrop();
    // Moves the crop draft's sides onto nearby content edges, in the background, as a preview
    // that applyCrop() commits. Refused in crop mode without a draft or with a locked ratio.
    void suggestCropEdges();
    // The suggestion's readout: working, the edges moved, uncertain or failed.
    const std::optional<QString>& snapSummary() const { return m_snapSummary; }
    const std::vector<SelectionSnap::Candidate>& snapCandidates() const { return m_snapCandidates; }
    Task<void> waitForCropSnap();

    // Pixel tools: the eyedropper reads the rendered output under the pointer, the ruler
    // measures a dragged line.
    const std::optional<SampledPixel>& sampledPixel() const { return m_sampledPixel; }
    const std::optional<PixelMeasurement>& measurement() const { return m_measurement; }
    void updatePixelSample();
    bool copySampleColor();
    bool saveSampleColor();
    bool saveMeasurement();
    Task<void> waitForPixelSampler();
    // The lines of the information panel of the pixel tools and of crop mode; none hides it.
    QStringList pixelPanelLines() const;

    // Clipboard.
    bool copySelectionPacket();
    void pasteSelection();
    void cut();

    // History.
    void undo();
    void redo();

    // The context menu of the current selection; the caller owns it.
    QMenu* selectionMenu(QWidget* parent = nullptr);

    void releaseMosaicOverlays();

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    // How far past its lens a magnifier's source reaches, in view points.
    static constexpr double lensSourceMargin = 12;

    // The rendered state a sampler or an edge suggestion was made from: the same image asset
    // object, edits and content kind.
    struct PixelNeed {
        RenderSnapshot snapshot;
        bool operator==(const PixelNeed& other) const;
    };
    struct SnapNeed {
        RenderSnapshot snapshot;
        PixelRect rect;
        bool operator==(const SnapNeed& other) const;
    };
    using PixelPreparation =
        LatestImagePreparation<PixelNeed, std::shared_ptr<RenderedPixelSampler>>;
    using SnapPreparation = LatestImagePreparation<SnapNeed, SelectionSnap::Suggestion>;

    struct StrokeWidthEdit {
        QUuid token;
        std::optional<QUuid> annotationID;
        EditorTool tool;
        double originalToolWidth;
        double width;
    };

    const EditState& edits() const;
    PixelSize imageSize() const;
    PixelRect canvasRect() const;
    void refuse() const;
    void notifyTool();
    void notifyStatus();
    void prepareMarkup();
    void updateCanvasFrame();
    QScrollArea* scrollArea() const;
    QRectF visibleSourceRect() const;
    std::vector<Annotation> liveAnnotations() const;

    static bool sameRenderState(const RenderSnapshot& a, const RenderSnapshot& b);
    bool showsCurrentState(const RenderSnapshot& snapshot) const;

    // Selection and commands.
    void setSelectedID(std::optional<QUuid> id);
    void select(const Selection& ids, std::optional<QUuid> primary);
    void adoptStyle(const Annotation& annotation);
    bool applySelectionResult(const AnnotationCommands::Change& result,
                              const DocumentAssets& adding);
    bool settle();
    bool
    runSelectionCommand(const std::function<Result<AnnotationCommands::Change, DocumentFailure>(
                            const Selection&, const EditState&)>& command);
    void fitTextBounds(Annotation& annotation) const;
    std::optional<Annotation> magnifierPreview() const;

    // Crop-edge suggestion.
    SnapPreparation& snapPreparation();
    void cancelCropSnap();
    void cropSnapDelivered(const SnapNeed& need, const SnapPreparation::PreparationResult& result);

    // Pixel tools.
    PixelPreparation& pixelPreparation();
    void preparePixelSampler();
    void dropPixelSampler();
    void pixelSamplerDelivered(const PixelNeed& need,
                               const PixelPreparation::PreparationResult& result);
    PixelPoint outputPixel(PixelPoint source) const;
    void hoverPixel(std::optional<PixelPoint> point);
    void pressEyedropper(PixelPoint p, bool option);
    void measure(PixelPoint p);
    void drawPixelTools(QPainter& painter) const;

    // Drawing.
    void drawDocument(QPainter& painter) const;
    void drawContent(QPainter& painter) const;
    void drawOverlays(QPainter& painter) const;
    void drawHandles(QPainter& painter, const QRectF& viewRect) const;
    void drawKnob(QPainter& painter, PixelPoint point, double diameter) const;
    void drawSelectionOverlay(QPainter& painter) const;

    // Gestures.
    PixelPoint sourcePoint(QPointF viewPoint) const;
    const Annotation* hitAnnotation(PixelPoint point,
                                    std::optional<AnnotationKind> kind = std::nullopt) const;
    void pressSelection(PixelPoint p, bool shift);
    void pressCrop(PixelPoint p);
    void startDraft(PixelPoint p);
    void drag(PixelPoint p, Qt::KeyboardModifiers modifiers);
    void dragCrop(PixelPoint p, bool shift);
    PixelRect keptOnImage(PixelRect crop) const;
    void dragSelection(PixelPoint p, bool shift);
    void dragDraft(PixelPoint p, bool shift);
    void release(PixelPoint p, Qt::KeyboardModifiers modifiers);
    void endGesture();

    // Inline text.
    void beginText(PixelPoint point, const Annotation* existing);
    void updateInlineAppearance();
    void resizeTextInput();
    QRectF inlineInputFrame(const PixelRect& rect) const;
    std::optional<Annotation> inlineTextDecoration() const;
    void clearTextInput();
    void textChanged();
    double decorationMargin() const;

    // Keyboard.
    bool handleKey(QKeyEvent* event);
    void nudgeSingle(double dx, double dy, bool option);
    void createFromKeyboard();
    void cycleSelection(bool backwards);
    void stepHistory(bool redo);

    // Clipboard.
    std::optional<std::pair<QString, QByteArray>> encodedSelection() const;

    const std::shared_ptr<DocumentSession> m_session;
    Services m_services;
    MarkupPreviewPreparation m_preparation;

    EditorTool m_tool = EditorTool::select;
    bool m_hasOpenedForEditing = false;
    ToolSettings m_settings;
    EditorTool m_toolBeforeCrop = EditorTool::select;
    std::optional<PixelPoint> m_magnifierHover;
    bool m_movingMagnifierSource = false;

    double m_zoom = 1;
    std::optional<SourceViewport> m_sourceViewport;
    QPointF m_lastLayoutOrigin;

    std::optional<PixelRect> m_cropDraft;
    std::optional<double> m_lastCustomCropRatio;
    bool m_rememberingCropRatio = true;
    std::optional<double> m_cropRatio;
    std::optional<PixelRect> m_originalCrop;
    bool m_movingCrop = false;

    CanvasSelection m_selection;
    Selection m_dragSelectionIDs;
    PixelPoint m_dragTranslation;
    std::optional<QRectF> m_dragSelectionBounds;
    std::optional<PixelPoint> m_marqueeStart;
    std::optional<QRectF> m_marqueeRect;
    Selection m_selectionBeforeMarquee;

    std::optional<Annotation> m_draft;
    std::optional<PixelPoint> m_start;
    std::optional<Annotation> m_original;
    std::optional<int> m_handle;

    QPointer<InlineTextView> m_textView;
    std::optional<QUuid> m_textID;
    AnnotationKind m_textKind = AnnotationKind::text;
    std::optional<PixelPoint> m_calloutAnchor;
    std::optional<PixelRect> m_textRect;
    std::optional<Annotation> m_textOriginal;
    QUuid m_textDecorationID = QUuid::createUuid();
    QPointer<InlineTextBar> m_textActions;
    bool m_textFeedbackScheduled = false;
    bool m_textOverflowsCanvas = false;

    std::optional<StrokeWidthEdit> m_strokeWidthEdit;

    std::optional<QString> m_snapSummary;
    std::vector<SelectionSnap::Candidate> m_snapCandidates;
    std::unique_ptr<SnapPreparation> m_snapPreparation;

    std::optional<PixelNeed> m_pixelNeed;
    std::shared_ptr<RenderedPixelSampler> m_pixelSampler;
    std::optional<PixelPoint> m_pixelHover;
    std::optional<SampledPixel> m_sampledPixel;
    std::optional<PixelPoint> m_measurementStart;
    std::optional<PixelMeasurement> m_measurement;
    std::unique_ptr<PixelPreparation> m_pixelPreparation;
};

} // namespace vistrel
