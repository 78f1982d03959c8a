#pragma once

#include "App/Shot/ShotServices.h"
#include "App/Shot/ShotWorkspace.h"
#include "VistrelKit/Document/DocumentSession.h"
#include "VistrelKit/Document/LatestImagePreparation.h"
#include "VistrelKit/Editing/EditorTool.h"
#include "VistrelKit/ImageOutput/OutputFolderPreferences.h"
#include "VistrelKit/ImageOutput/PNGSaveSession.h"
#include "VistrelKit/Shot/ReferencePinState.h"

#include <QDrag>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QUuid>
#include <memory>
#include <optional>

class QMenu;
class QScreen;

namespace vistrel {

class ImageExportController;
class ImagePanel;
class ShotCapturePresentation;
class ShotFrameView;
class ShotImageView;
class ShotToolbarView;

// One open shot: its floating panel with the image, the frame and the toolbar, and everything
// the shot does (output, pins, geometry, closing). Owned by the workspace; main thread only.
// Geometry is in screen points with y up from the bottom left of the primary display.
class ShotController : public QObject {
    Q_OBJECT

public:
    struct Creation {
        std::optional<Point> center;
        ShotWorkspace::Origin origin = ShotWorkspace::Origin::capture;
        std::optional<Rect> captureFrame;
        std::optional<Rect> displayCaptureFrame;
        std::optional<Rect> snapshotVisibleFrame;
    };

    ShotController(std::shared_ptr<DocumentSession> session, ShotWorkspace& workspace,
                   Creation creation);
    ~ShotController() override;

    const std::shared_ptr<DocumentSession>& session() const { return m_session; }
    QUuid id() const { return m_session->document().id; }
    ShotWorkspace* workspace() const { return m_workspace; }
    const RenderedPNGSourcePointer& cache() const { return m_cache; }
    ImagePanel* panel() const { return m_panel.get(); }
    ShotFrameView* frameView() const { return m_frameView; }
    ShotImageView* imageView() const { return m_imageView; }
    ShotToolbarView* toolbar() const { return m_bar; }
    ShotCapturePresentation& capturePresentation() const { return *m_capturePresentation; }

    bool isClosing() const { return m_closing; }
    // False while the shot closes, a sheet sits over its windows or an input method composes
    // in its editor: a script must not act on it then.
    bool canAcceptAutomation() const;
    bool isActive() const { return m_isActive; }
    bool keepsCapturePlacement() const { return m_keepsCapturePlacement; }
    const ReferencePinState& pinState() const { return m_pinState; }
    std::optional<ReferenceVisibility> hiddenPresentation() const { return m_hiddenPresentation; }
    void clearHiddenPresentation() { m_hiddenPresentation.reset(); }
    bool hasEditor() const { return m_editor != nullptr; }
    // The shot's one text window, once its text command has opened it.
    ShotText* textController() const { return m_textController.get(); }
    ShotEditor* editor() const { return m_editor.get(); }
    // The tool the shot's editor used last, so that a reopened editor starts with it.
    std::optional<EditorTool> lastEditorTool() const { return m_lastEditorTool; }
    void setLastEditorTool(EditorTool tool) { m_lastEditorTool = tool; }
    bool hasReportedReady() const { return m_reportedReady; }
    bool isExportingDrag() const { return m_exportingDrag; }
    int previewRenderCount() const;

    // The image's frame on screen and the panel's.
    Rect displayedImageFrame() const;
    Rect panelFrame() const { return m_panelFrame; }
    Size desiredImageSize() const { return m_desiredImageSize; }
    double displayScale() const { return m_displayScale; }

    // Showing and previews.
    void show();
    void requestPreview();
    void showError(const ShotError& error);
    void setExportOpacity(double opacity);

    // Output.
    std::optional<RenderSnapshot> composedSnapshot();
    void copyImage(std::optional<bool> closeAfter = std::nullopt);
    void saveImage(bool choosingDestination);
    // Opens the export window of this shot, or brings it forward.
    void exportImage();
    // Asks where to save the shot as a project package and queues the save.
    void saveProject();
    std::optional<QUrl> saveDestination() const { return m_saves.destination(); }

    // Closing and editing.
    void close();
    Task<void> closeAndWait();
    bool prepareToTerminate();
    void edit(bool crop);
    void finishEditing();
    // Opens the text window of the shot's composed image, or brings it forward.
    void extractText();

    // Geometry.
    void layoutImage(Point center);
    Point keptContentCenter();
    void savePlacement();
    void moveBy(Point offset);
    void moveTo(const ShotScreen& screen);
    void resizeBy(double factor);
    void resizeFromCorner(double width, Point anchor);
    void constrainToScreen();
    void refresh();
    void setActive(bool active);
    // The user moved the panel (a toolbar or image drag): the panel's new origin.
    void panelMovedByUser(Point origin);
    // The user's move ended: the shot is held on its screen and its placement remembered.
    void finishUserMove();
    // Moves the keyboard focus through the image and the enabled toolbar buttons.
    void advanceFocus(bool backwards);

    // Pins and references.
    void applyPinState(const ReferencePinState& state, bool persist);
    void hideReferencePresentation();
    void activatePresentation();
    void orderPanelFront();
    // A drag-out: the PNG rendered ahead while the user presses, then the drag itself from
    // `source`, with a preview of the displayed size that keeps the grabbed fraction (0 to 1 of
    // each side, from the top left) under the pointer. Returns once the drag has ended.
    enum class ExportDrag { notStarted, failed, ended };
    void prepareExportDrag();
    void cancelExportDragPreparation();
    ExportDrag beginExportDrag(QWidget* source, QSizeF displayedSize, QPointF grab);
    // The first half of beginExportDrag: the file written and the shot dimmed, the drag made
    // (owned by `source`) and not yet run; finishExportDrag ends it.
    struct ExportDragStart {
        QPointer<QDrag> drag;
        ShotDragItem item;
    };
    Result<ExportDragStart, ExportDrag> startExportDrag(QWidget* source, QSizeF displayedSize,
                                                        QPointF grab);
    void finishExportDrag(bool accepted, bool ownWindow);

    // The context menu of the image and the toolbar's menus.
    // The image view's menu has the quick actions; the toolbar's more menu leaves them out.
    QMenu* contextMenu(QWidget* parent, bool includingQuickActions);
    QMenu* saveMenu(QWidget* parent);
    QMenu* referenceMenu(QWidget* parent);

    static QString placementKey(const QUuid& id);

private:
    void combineThisShot();
    struct PreviewRequest {
        RenderSnapshot snapshot;
        int dimension = 0;
        bool operator==(const PreviewRequest& other) const;
    };
    struct ClosingRecord {
        bool visible = false;
        bool ignoredMouse = false;
    };

    struct DragPreparation {
        RenderSnapshot snapshot;
        TaskHandle<QByteArray> png;
    };

    void buildPanel(const QImage& initialImage);
    void place(const Creation& creation);
    void updateToolbarVisibility();
    void updateShape();
    std::optional<QByteArray> exportPNG(const RenderSnapshot& snapshot);
    Size renderedSize() const;
    std::optional<ShotScreen> screenOfImage() const;
    LatestImagePreparation<PreviewRequest, QImage>& previewPreparation();
    void previewDelivered(const PreviewRequest& request,
                          const Result<QImage, std::exception_ptr>& result);
    void reportReadyIfVisible();
    void updateCapturePresentation();
    void enqueueSave(const RenderSnapshot& snapshot, std::optional<QUrl> chosen,
                     std::shared_ptr<DocumentReference> protection,
                     std::unique_ptr<OutputFolderPreferences::Lease> lease);
    void pruneSavedFolderLeases();
    void closeExporter();
    std::unique_ptr<OutputFolderPreferences::Lease> folderLease(const QUrl& url);
    Task<void> closed(std::weak_ptr<bool> alive, RenderSnapshot snapshot, ClosingRecord record,
                      bool wasActive);
    void restoreAfterFailedClose(const ClosingRecord& record, bool wasActive);
    // The text window refuses the close now: a save runs, or an input method composes.
    bool textHoldsClose();

    std::shared_ptr<DocumentSession> m_session;
    QPointer<ShotWorkspace> m_workspace;
    ReferencePinState m_pinState;
    std::optional<ReferenceVisibility> m_hiddenPresentation;
    std::unique_ptr<ImagePanel> m_panel;
    ShotFrameView* m_frameView = nullptr;
    ShotImageView* m_imageView = nullptr;
    ShotToolbarView* m_bar = nullptr;
    std::unique_ptr<ShotCapturePresentation> m_capturePresentation;
    RenderedPNGSourcePointer m_cache;
    PNGSaveSession m_saves;
    std::map<QString, std::unique_ptr<OutputFolderPreferences::Lease>> m_savedFolderLeases;
    int m_pendingFolderSaves = 0;
    QUuid m_copyToken = QUuid::createUuid();
    bool m_closing = false;
    std::optional<TaskHandle<void>> m_closingTask;
    bool m_ownsModal = false;
    bool m_isActive = false;
    bool m_exportingDrag = false;
    bool m_exportToolbarWasHidden = true;
    const bool m_captureOrigin;
    // A whole-display shot keeps its toolbar above the image.
    const ShotPlacement::BarPosition m_barPosition;
    bool m_keepsCapturePlacement = false;
    std::optional<EditState> m_previewEdits;
    std::unique_ptr<LatestImagePreparation<PreviewRequest, QImage>> m_previewPreparation;
    bool m_reportedReady = false;
    std::unique_ptr<ShotEditor> m_editor;
    std::unique_ptr<ShotText> m_textController;
    std::unique_ptr<ImageExportController> m_exporter;
    std::optional<EditorTool> m_lastEditorTool;
    Size m_desiredImageSize;
    double m_displayScale = 1;
    std::optional<double> m_captureVerticalScale;
    bool m_layingOut = false;
    Rect m_lastVisibleFrame = ShotPlacement::fallbackVisibleFrame;
    Rect m_panelFrame;
    Rect m_imageFrame;
    // The image pixels the window shows, to keep them in place when the crop changes.
    std::optional<PixelRect> m_shownBounds;
    const std::optional<Rect> m_snapshotVisibleFrame;
    std::optional<DragPreparation> m_dragPreparation;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    // The drag-out renders: cancelled when the shot goes.
    TaskScope m_tasks{MainExecutor::shared()};
};

} // namespace vistrel
