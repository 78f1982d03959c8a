#pragma once

#include "App/Output/Export/ExportDecorationInspector.h"
#include "App/Output/Export/ImageExportHost.h"
#include "VistrelKit/Document/LatestImagePreparation.h"
#include "VistrelKit/ImageOutput/ImageExportDimensions.h"
#include "VistrelKit/ImageOutput/ImageExportRecipe.h"
#include "VistrelKit/Runtime/TaskScope.h"

#include <QDialog>
#include <QImage>
#include <QPointer>
#include <QUrl>

#include <functional>
#include <map>
#include <memory>
#include <optional>

class QLabel;
class QLineEdit;
class QTabBar;

namespace vistrel {

class ChromeTextButton;
class EditorCanvas;
class ExportFileOptions;
class ExportWindow;
class InMemoryPasteboard;
class PreviewImageView;
class TransparencyPreview;
class UserDefaults;

// The window that exports one shot as PNG or JPEG at a chosen size, quality and transparency
// fill, after restyling its output on a private draft. The draft never changes the shot by
// itself: Apply copies its canvas and output style into the shot as one undo step, and the
// export writes the draft's rendering. Built without a window into a detached root for hidden
// checks. Main thread only.
//
// Parts: ExportFileOptions (the file rows), TransparencyPreview and PreviewImageView (the
// preview), the decoration inspector from the factory, ExportWindow (closing rules); the save
// side is in ImageExportControllerSaving.cpp.
class ImageExportController final : public QObject {
    Q_OBJECT

public:
    using Format = ImageExportRecipe::Format;
    using Chosen = std::function<void(std::optional<QUrl>)>;
    struct DestinationRequest {
        QString directory; // empty: where the dialog opens by itself
        QString proposedName;
        Format format;
    };
    // Shows a dialog on the window that ends by calling `chosen` once; returns the dialog, so
    // that closing the window can end it.
    using DestinationChooser =
        std::function<QDialog*(QWidget* window, const DestinationRequest&, Chosen chosen)>;
    using ImageChooser = std::function<QDialog*(QWidget* window, Chosen chosen)>;

    struct Services {
        std::shared_ptr<UserDefaults> defaults;
        DestinationChooser chooseDestination = defaultDestinationChooser();
        ImageChooser chooseImage = defaultImageChooser();
        ExportInspectorFactory makeInspector;
    };

    static DestinationChooser defaultDestinationChooser();
    static ImageChooser defaultImageChooser();

    // Fails when the draft's natural output size is out of bounds.
    static Result<std::unique_ptr<ImageExportController>, RenderFailure>
    make(std::shared_ptr<ImageExportHost> host, const RenderSnapshot& snapshot, Services services,
         QWidget* detachedRoot = nullptr);
    ~ImageExportController() override;

    // The window's own checks, run only on a hidden run: a controller without a shot over the
    // image, in a detached root at the window's minimum size; check name to pass. A run that
    // could be seen gives only "export_hidden_guard" false. Throws an OutputError when the
    // controller or a recipe the checks need cannot be made.
    static Task<std::map<QString, bool>> functionalChecks(ImageAsset::Pointer asset);

    // Called once when the window closes.
    std::function<void()> onClose;

    void show();
    // The shot goes away, or the export succeeded; nothing once retired.
    void closeForShot();
    bool isBusy() const { return m_busy; }
    bool isRetired() const { return m_retired; }

    // The recipe the controls describe; a size field showing anything but the chosen size
    // refuses it.
    Result<ImageExportRecipe, RenderFailure> makeRecipe() const;
    // Asks for a destination and writes the file (the save button, Save and Save As).
    void exportImage();

    // Control actions.
    void changeTab();
    void changeFormat();
    void changeSize(QLineEdit* field);
    void changeAspect();
    void changeScale();
    void changeQuality();
    void changeMatte();
    void applyAppearance();
    void cancel();
    void chooseBackgroundImage();
    void updateDimensions();
    void setBusy(bool busy);

    // Parts, for the window's owner and for checks.
    QWidget* window() const;
    QWidget* root() const { return m_root; }
    ExportFileOptions* fileOptions() const { return m_fileOptions; }
    TransparencyPreview* previewHost() const { return m_previewHost; }
    PreviewImageView* preview() const { return m_preview; }
    QWidget* detailHost() const { return m_detailHost; }
    QTabBar* tabs() const { return m_tabs; }
    QLabel* status() const { return m_status; }
    ChromeTextButton* saveButton() const { return m_save; }
    ChromeTextButton* applyButton() const { return m_apply; }
    ChromeTextButton* cancelButton() const { return m_cancel; }
    ExportDecorationInspector* inspector() const { return m_inspector.get(); }
    DocumentSession& draft() const { return *m_session; }
    EditorCanvas& canvas() const { return *m_canvas; }
    const ImageExportDimensions& dimensions() const { return m_dimensions; }
    bool hasPreviewRequest() const { return m_lastPreviewRequest.has_value(); }
    int startedPreviews() const;
    Task<void> previewsIdle() const;

private:
    struct Request {
        PixelSize pixels;
        RenderSnapshot snapshot;
        bool operator==(const Request& other) const;
    };
    struct Save;

    ImageExportController(std::shared_ptr<ImageExportHost> host, const RenderSnapshot& snapshot,
                          Services services, ImageExportDimensions dimensions,
                          QWidget* detachedRoot);
    void buildContent(QWidget* root);
    QWidget* buildMainArea(QWidget* root);
    QWidget* buildBottomBar(QWidget* root);
    void connectControls();
    void appearanceChanged();
    void showStatus(const QString& text);
    LatestImagePreparation<Request, QImage>& preparation();
    void previewPrepared(const LatestImagePreparation<Request, QImage>::PreparationResult& result);
    void retire();
    void backgroundImported(const Result<QByteArray, RenderFailure>& png);
    void chosenDestination(std::shared_ptr<Save> save, std::optional<QUrl> url);
    static void written(QPointer<ImageExportController> self, const std::shared_ptr<Save>& save,
                        const PNGFileExportResult& result);
    void saved(const ImageExportRecipe& recipe);
    static Task<void> importing(QPointer<ImageExportController> self, QString path);

    const std::shared_ptr<ImageExportHost> m_host;
    const Services m_services;
    std::unique_ptr<InMemoryPasteboard> m_pasteboard;
    std::shared_ptr<DocumentSession> m_session;
    std::unique_ptr<EditorCanvas> m_canvas;
    EditState m_expectedEdits;
    ImageExportDimensions m_dimensions;

    QPointer<ExportWindow> m_window;
    QWidget* m_root = nullptr;
    TransparencyPreview* m_previewHost = nullptr;
    PreviewImageView* m_preview = nullptr;
    QTabBar* m_tabs = nullptr;
    QWidget* m_detailHost = nullptr;
    ExportFileOptions* m_fileOptions = nullptr;
    QLabel* m_note = nullptr;
    QLabel* m_status = nullptr;
    ChromeTextButton* m_save = nullptr;
    ChromeTextButton* m_apply = nullptr;
    ChromeTextButton* m_cancel = nullptr;
    std::unique_ptr<ExportDecorationInspector> m_inspector;
    QPointer<QDialog> m_sheet;

    bool m_busy = false;
    bool m_retired = false;
    std::optional<Request> m_lastPreviewRequest;
    std::unique_ptr<LatestImagePreparation<Request, QImage>> m_preparation;
    TaskScope m_tasks{MainExecutor::shared()};
    std::optional<TaskHandle<void>> m_importing;
};

} // namespace vistrel
