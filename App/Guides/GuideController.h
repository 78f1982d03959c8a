#pragma once

// The editor window of one guide: its steps with thumbnails, the guide's title and theme, the
// selected step's title and body and the rendered page of that step.
//
//     GuideController guide(std::move(session), files, workspace);
//     guide.makeWindow();
//     guide.window()->show();
//     guide.refresh();
//     guide.saveDraft();
//
// Typing reaches the session as one commit 350 ms after the last key; every change of the
// session writes the guide as its draft 750 ms after the last one, and closing writes it once
// more before the window goes.

#include "App/Guides/GuideControllerServices.h"
#include "App/Guides/GuideFileOperations.h"

#include "VistrelKit/Document/LatestImagePreparation.h"
#include "VistrelKit/Guides/GuideEditingSession.h"
#include "VistrelKit/Guides/GuideExports.h"
#include "VistrelKit/Runtime/MainExecutor.h"
#include "VistrelKit/Runtime/TaskScope.h"

#include <QHash>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QUuid>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>

class QLabel;
class QLineEdit;
class QMimeData;
class QPlainTextEdit;
class QWidget;

namespace vistrel {

class ChromeTextButton;
class EditorController;
class GuideStepEditorOwner;
class GuideStepList;
class GuideWindow;
class KeyboardPopUpButton;
class PreviewImageView;
class ShotWorkspace;

class GuideController final : public QObject {
    Q_OBJECT

public:
    using Services = GuideControllerServices;

    static constexpr auto commitDelay = std::chrono::milliseconds(350);
    static constexpr auto autosaveDelay = std::chrono::milliseconds(750);
    static constexpr int thumbnailDimension = 144;
    // The pasteboard type of a dragged step: its id as an upper-case UUID.
    static inline const QString stepMimeType = QStringLiteral("com.brennick.vistrel.guide-step");

    GuideController(std::unique_ptr<GuideEditingSession> session,
                    std::shared_ptr<GuideFileOperations> files, QPointer<ShotWorkspace> workspace,
                    Services services = {});
    ~GuideController() override;

    GuideEditingSession& session() const { return *m_session; }
    QWidget* window() const;
    GuideStepList& table() const { return *m_table; }
    PreviewImageView& preview() const { return *m_preview; }
    QLineEdit& titleField() const { return *m_titleField; }
    QPlainTextEdit& body() const { return *m_body; }
    QLineEdit& guideTitle() const { return *m_guideTitle; }
    QLabel& status() const { return *m_status; }
    KeyboardPopUpButton& theme() const { return *m_theme; }
    ChromeTextButton& exportButton() const { return *m_exportButton; }
    std::optional<QUuid> selectedID() const { return m_selectedID; }
    const QHash<QUuid, QImage>& thumbnails() const { return m_thumbs; }
    EditorController* stepEditor() const { return m_stepEditor.get(); }
    GuideStepEditorOwner* stepOwner() const { return m_stepOwner.get(); }
    bool isImporting() const { return !m_imports.empty(); }
    bool isClosePending() const { return m_closePending; }

    // When the window has closed.
    std::function<void()> onClose;

    void makeWindow();
    void refresh();
    // The edited texts and theme as one commit; false when composing, closing or refused.
    bool commitFields();
    // Queues the current guide as its draft; false when nothing was queued.
    bool saveDraft();
    // Asks for a destination and queues the write: a guide package without a format.
    void chooseExport(std::optional<GuideExports::Format> format);
    void showExportOptions();
    void undo();
    void redo();

    // Steps.
    void addImages();
    void moveUp() { move(-1); }
    void moveDown() { move(+1); }
    void move(int offset);
    void removeStep();
    void editStep();

    // Drag reordering: a drop is taken only from this window's own table while no closing
    // draft is pending; `row` is the gap it falls into.
    QMimeData* stepMimeData(int row) const;
    bool acceptsDropFrom(const QObject* source) const;
    bool acceptDrop(const QMimeData& data, int row);

    // The window's close request: granted once the closing draft is written.
    bool windowShouldClose();
    // Before quitting: the step editor finished, the fields committed and the draft queued;
    // false when the quit must wait.
    bool prepareToTerminate();

    // The proposed file name of an export: the title with "/" as "-", or "Guide".
    static QString proposedName(const QString& title, std::optional<GuideExports::Format> format);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Request {
        QUuid id;
        GuideSnapshot snapshot;
        qsizetype index = 0;
        bool operator==(const Request& other) const { return id == other.id; }
    };
    struct ThumbnailRequest {
        GuideResources resources;
        bool operator==(const ThumbnailRequest& other) const;
    };
    using Preparation = LatestImagePreparation<Request, QImage>;
    using Thumbnails = LatestImagePreparation<ThumbnailRequest, QHash<QUuid, QImage>>;

    void buildControls();
    void wireControls();
    bool isComposing() const;
    void select(std::optional<QUuid> id);
    void selectionChanged();
    void followSelection();
    std::optional<qsizetype> selectedIndex() const;
    void reloadTable();
    void showStep(const GuideStep& step, qsizetype index, std::optional<GuideSnapshot> snapshot);
    void clearStep();
    void applyFields();
    void afterHistoryStep();

    // Typing and drafts.
    void scheduleCommit();
    void changed();
    static Task<void> delayedCommit(QPointer<GuideController> self, Clock& clock);
    static Task<void> delayedDraft(QPointer<GuideController> self, Clock& clock);
    void closingDraftEnded(const GuideFileOperations::Outcome& outcome);
    void windowClosed();

    // Preview and thumbnails.
    Preparation& preparation();
    Thumbnails& thumbnailPreparation();
    void requestPreview(qsizetype index);
    void requestPreview(GuideSnapshot snapshot, qsizetype index);
    void requestThumbnails(const GuideSnapshot& snapshot);
    void previewArrived(const Request& request, const Preparation::PreparationResult& result);
    void thumbnailsArrived(const Thumbnails::PreparationResult& result);

    // Steps.
    Task<void> runImport(QUuid importID, QStringList paths);
    void stepEditorClosed();
    void showError(const QString& message);

    std::unique_ptr<GuideEditingSession> m_session;
    std::shared_ptr<GuideFileOperations> m_files;
    QPointer<ShotWorkspace> m_workspace;
    Services m_services;
    std::unique_ptr<GuideStepEditorOwner> m_stepOwner;
    std::unique_ptr<EditorController> m_stepEditor;
    QHash<QUuid, QImage> m_thumbs;
    QSet<QUuid> m_thumbnailIDs;
    std::unique_ptr<Thumbnails> m_thumbnails;
    // Made at construction with every control; the guide's window once makeWindow() laid it out.
    std::unique_ptr<GuideWindow> m_window;
    bool m_windowMade = false;
    GuideStepList* m_table = nullptr;
    PreviewImageView* m_preview = nullptr;
    QLineEdit* m_titleField = nullptr;
    QPlainTextEdit* m_body = nullptr;
    QLineEdit* m_guideTitle = nullptr;
    QLabel* m_status = nullptr;
    KeyboardPopUpButton* m_theme = nullptr;
    ChromeTextButton* m_exportButton = nullptr;
    // The fields in which an input method composes now.
    QSet<const QObject*> m_composing;
    std::optional<QUuid> m_selectedID;
    std::optional<QUuid> m_displayedStepID;
    bool m_updating = false;
    bool m_closing = false;
    bool m_closePending = false;
    std::optional<TaskHandle<void>> m_draftTask;
    std::optional<TaskHandle<void>> m_autosaveTask;
    std::uint64_t m_generation = 0;
    std::map<QUuid, TaskHandle<void>> m_imports;
    std::unique_ptr<Preparation> m_preparation;
    // Last, so that its tasks end before anything they use goes.
    TaskScope m_tasks{MainExecutor::shared()};
};

} // namespace vistrel
