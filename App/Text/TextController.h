#pragma once

#include "App/Shot/ShotController.h"
#include "App/Text/TextRecognitionWorker.h"
#include "App/Text/TextTranslationPanel.h"
#include "VistrelKit/Document/LatestImagePreparation.h"
#include "VistrelKit/Document/RenderSnapshot.h"
#include "VistrelKit/Recognition/TextRecognitionLanguages.h"
#include "VistrelKit/Runtime/MainExecutor.h"
#include "VistrelKit/Runtime/TaskScope.h"

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QUuid>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class QAbstractButton;
class QCheckBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QMessageBox;
class QWidget;

namespace vistrel {

class ChromeTextButton;
class KeyboardPopUpButton;
class Pasteboard;
class ShotTextWindow;
class SourceTextView;
class TextPlaceholderStack;
class TextProgressSpinner;
class TextRegionPreview;

// The text window of one shot: the text recognised in the shot's rendered image, the language
// and region it is recognised with, copies of the text and the QR codes found, the user's edits
// kept with the shot, and the translation panel below. Created once by the shot's text command
// and shown again by it; it holds its shot weakly. Main thread only.
//
// A result is applied only while it belongs to the newest request, to the image the shot shows
// now and to the configuration the controls show now, so a late, stale or mismatched result
// never overwrites what the user sees or edited.
class TextController final : public QObject, public ShotText {
    Q_OBJECT

public:
    // What the window's text is.
    struct Phase {
        enum class Kind {
            failed,
            idle,
            recognizing,
            ready,
            empty,
            editedEmpty,
            cancelled,
            imageChanged
        };
        Kind kind = Kind::idle;
        QString message; // of a failure

        static Phase failed(QString message) { return {Kind::failed, std::move(message)}; }
        bool operator==(const Phase&) const = default;
    };

    // The region preview's image of one image content; the revision does not count.
    struct PreviewRequest {
        RenderSnapshot snapshot;
        bool operator==(const PreviewRequest& other) const;
    };

    static constexpr QSize contentSize{660, 700};
    static constexpr QSize minimumContentSize{580, 620};
    static constexpr double placementGap = 12;
    static constexpr int previewMaximumDimension = 600;
    inline static const QString languageKey = QStringLiteral("textRecognitionLanguage");

    TextController(ShotController& shot, const RenderSnapshot& snapshot, bool syntheticPreview);
    ~TextController() override;

    ShotController* shot() const { return m_shot; }
    ShotTextWindow* window() const { return m_window.get(); }
    SourceTextView* textView() const { return m_textView; }
    TextTranslationPanel& translation() const { return *m_translation; }

    // Showing, the shot's image, closing.
    void show(const RenderSnapshot& snapshot) override;
    void updateImage(const RenderSnapshot& snapshot) override;
    bool prepareToTerminate() override;
    void closeForShot() override;
    bool isStorageBusy() const override { return m_storageIsBusy; }
    bool hasMarkedText() const override;
    const QWidget* textWindow() const override;
    void placeWindow();

    // The recognition run.
    void startRecognition(const RenderSnapshot& snapshot);
    void extractAgain();
    void startFromCurrentImage();
    void cancelAction();
    // Escape.
    void cancelOperation();
    // The close button.
    void windowShouldClose();
    void windowDidBecomeKey();

    // Language, region and line breaks.
    TextRecognitionConfiguration configuration() const;
    void selectLanguage(const std::optional<QString>& identifier);
    void languageChanged();
    void lineBreaksChanged();
    void regionChanged();
    void togglePreciseRegion();
    void regionDragged(const PixelRect& region);
    void startRegionPreview(const RenderSnapshot& snapshot);

    // Copies.
    bool copySelection();
    void copyAll();
    void chooseQR(QWidget* button);
    void copyQR();
    void copyCode(const QString& value);

    // Stored text and edits.
    void restoreStoredOrRecognize(const RenderSnapshot& snapshot);
    void saveStoredText();
    void textDidChange();

    // The state the controls show.
    void updateControls();
    void updateTranslationSource();
    bool hasCurrentResult() const;
    bool permitsSourceCopy() const;
    bool countsAsVisible() const;

    const Phase& phase() const { return m_phase; }
    const QString& draft() const { return m_draft; }
    const QString& originalText() const { return m_originalText; }
    const std::vector<RecognizedCode>& resultCodes() const { return m_resultCodes; }
    const std::optional<QString>& feedback() const { return m_feedback; }
    std::optional<std::uint64_t> storedRevision() const { return m_storedRevision; }
    bool hasRequested() const { return m_hasRequested; }
    bool isRestoringText() const { return m_isRestoringText; }
    // The running recognition, and the latest restore or save.
    const std::optional<TaskHandle<void>>& request() const { return m_request; }
    const std::optional<TaskHandle<void>>& storageTask() const { return m_storageTask; }
    bool hasReplacementPrompt() const { return m_replacementPrompt.has_value(); }

    // The controls, for the window's checks.
    KeyboardPopUpButton* languageMenu() const { return m_language; }
    QLabel* languageFallbackNotice() const { return m_languageFallbackNotice; }
    QCheckBox* preserveLines() const { return m_preserveLines; }
    QCheckBox* regionToggle() const { return m_regionToggle; }
    const std::vector<QLineEdit*>& regionFields() const { return m_regionFields; }
    QWidget* preciseRegionRow() const { return m_preciseRegionRow; }
    TextRegionPreview* regionPreview() const { return m_regionPreview; }
    ChromeTextButton* reextractButton() const { return m_reextract; }
    ChromeTextButton* cancelButton() const { return m_cancelButton; }
    ChromeTextButton* copyButton() const { return m_copyButton; }
    ChromeTextButton* copyQRButton() const { return m_copyQRButton; }
    ChromeTextButton* saveTextButton() const { return m_saveTextButton; }
    QLabel* qrSummary() const { return m_qrSummary; }
    QLabel* status() const { return m_status; }
    QWidget* statusRow() const { return m_statusRow; }
    QLabel* dimensions() const { return m_dimensions; }
    TextPlaceholderStack* sourcePlaceholder() const { return m_sourcePlaceholder; }
    QLabel* placeholderTitle() const { return m_placeholderTitle; }
    QLabel* placeholderMessage() const { return m_placeholderMessage; }
    TextProgressSpinner* progress() const { return m_progress; }

    // Injection points of the window's checks; inert unless set.
    bool isSyntheticPreview() const { return m_isSyntheticPreview; }
    void setSyntheticPreview(bool synthetic) { m_isSyntheticPreview = synthetic; }
    bool isFunctionalSessionOpen() const { return m_functionalSessionOpen; }
    void setFunctionalSessionOpen(bool open) { m_functionalSessionOpen = open; }
    void setFunctionalProbeEnabled(bool enabled) { m_functionalProbeEnabled = enabled; }
    void setFunctionalWorker(TextRecognitionWorker worker) {
        m_functionalWorker = std::move(worker);
    }
    void setFunctionalPasteboard(std::shared_ptr<Pasteboard> pasteboard) {
        m_functionalPasteboard = std::move(pasteboard);
    }
    void setFunctionalReplacementDecision(std::optional<bool> decision) {
        m_functionalReplacementDecision = decision;
    }
    int functionalConfirmationCount() const { return m_functionalConfirmationCount; }
    // The window's own checks, for the hidden text probe: a window over `shot` that never
    // shows, driven through named checks with injected workers and a private pasteboard. The
    // shot's edits and kept flag are restored at the end.
    struct FunctionalReport {
        std::map<QString, bool> checks;
        std::map<QString, double> metrics;
    };
    static Task<FunctionalReport> runFunctionalChecks(QPointer<ShotController> shot,
                                                      std::shared_ptr<Pasteboard> pasteboard);
    // A window frozen in a fixture's state for an off-screen rendering; never shown.
    static std::unique_ptr<TextController> makeOffscreenPreview(ShotController& shot,
                                                                const RenderSnapshot& snapshot,
                                                                TextPreviewFixture fixture,
                                                                const QString& sourceText,
                                                                const QString& translatedText);

    // Replaces the translation panel, for tests that script its translations.
    void setTranslation(std::unique_ptr<TextTranslationPanel> translation);

private:
    // Construction and layout.
    void makeControls();
    void configureUI(QWidget& window);
    void placeTranslationView();
    QWidget* sourceHeaderRow();
    QWidget* languageRow();
    QWidget* regionRow();
    QWidget* regionFieldsRow();
    QWidget* imageAndTextRow();
    QWidget* optionsRow();
    QWidget* storedTextRow();
    QWidget* textSurface();
    void fillLanguageMenu();
    void wireControls();

    // The run.
    void cancelRequest();
    // No result: the worker was cancelled.
    void complete(std::optional<TextRecognitionResult> result, QUuid token,
                  TextRecognitionIdentity identity, TextRecognitionConfiguration configuration);
    // The tasks hold their controller weakly: it may go while they run.
    static Task<void> recognition(QPointer<TextController> self,
                                  std::shared_ptr<DocumentReference> hold,
                                  TextRecognitionWorker worker, RenderSnapshot snapshot,
                                  TextRecognitionConfiguration configuration, QUuid token,
                                  TextRecognitionIdentity identity);
    void askToReplaceEditedText();
    void writeTextView(const QString& text);
    // Only white space and line breaks, found without copying a long text.
    static bool isBlank(QStringView text);
    bool isShotRegistered() const;
    bool isShownOnScreen() const;
    bool firstResponderHasMarkedText() const;
    void beep() const;

    // Region.
    LatestImagePreparation<PreviewRequest, QImage>& regionPreparation();
    void previewDelivered(const PreviewRequest& request,
                          const Result<QImage, std::exception_ptr>& result);
    void setRegionFields(const PixelRect& region);

    // Copies.
    Pasteboard* pasteboard() const;
    bool writesPlainText(const QString& text) const;
    bool permitsCodeCopy() const;

    // Stored text.
    static Task<void> restoration(QPointer<TextController> self,
                                  std::shared_ptr<DocumentReference> hold,
                                  std::shared_ptr<ShotStore> store, RenderSnapshot snapshot,
                                  QUuid token, TextRecognitionConfiguration configuration);
    void finishRestore(const RenderSnapshot& snapshot, QUuid token,
                       const TextRecognitionConfiguration& configuration,
                       const std::optional<StoredText>& stored, bool matches);
    void applyStoredText(const RenderSnapshot& snapshot, const StoredText& stored);
    static Task<void> saving(QPointer<TextController> self, QPointer<ShotWorkspace> workspace,
                             std::shared_ptr<DocumentReference> hold,
                             std::shared_ptr<ShotStore> store, DocumentStore::TextSave save);
    void finishSave(const DocumentStore::StoreResult<StoredText>& saved, ShotWorkspace* workspace);

    TextRecognitionLanguages m_languages;
    QLabel* m_languageFallbackNotice = nullptr;
    QPointer<ShotController> m_shot;
    QLabel* m_dimensions = nullptr;
    KeyboardPopUpButton* m_language = nullptr;
    bool m_hasPlacedWindow = false;
    QCheckBox* m_preserveLines = nullptr;
    ChromeTextButton* m_reextract = nullptr;
    QCheckBox* m_regionToggle = nullptr;
    std::vector<QLineEdit*> m_regionFields;
    TextRegionPreview* m_regionPreview = nullptr;
    QWidget* m_preciseRegionRow = nullptr;
    ChromeTextButton* m_preciseRegionButton = nullptr;
    std::optional<TextRecognitionIdentity> m_previewIdentity;
    std::unique_ptr<LatestImagePreparation<PreviewRequest, QImage>> m_regionPreparation;
    ChromeTextButton* m_saveTextButton = nullptr;
    ChromeTextButton* m_copyQRButton = nullptr;
    QLabel* m_qrSummary = nullptr;
    std::vector<RecognizedCode> m_resultCodes;
    std::optional<std::uint64_t> m_storedRevision;
    bool m_loadedStored = false;
    bool m_isRestoringText = false;
    std::optional<TaskHandle<void>> m_storageTask;
    bool m_storageIsBusy = false;
    ChromeTextButton* m_copyButton = nullptr;
    ChromeTextButton* m_cancelButton = nullptr;
    TextProgressSpinner* m_progress = nullptr;
    QLabel* m_status = nullptr;
    SourceTextView* m_textView = nullptr;
    std::unique_ptr<TextTranslationPanel> m_translation;
    QWidget* m_translationSlot = nullptr;
    QWidget* m_translationDivider = nullptr;
    TextPlaceholderStack* m_sourcePlaceholder = nullptr;
    QLabel* m_placeholderTitle = nullptr;
    QLabel* m_placeholderMessage = nullptr;
    QWidget* m_statusRow = nullptr;
    bool m_isSyntheticPreview = false;
    bool m_functionalSessionOpen = false;
    bool m_functionalProbeEnabled = false;
    TextRecognitionWorker m_functionalWorker;
    std::shared_ptr<Pasteboard> m_functionalPasteboard;
    std::optional<bool> m_functionalReplacementDecision;
    int m_functionalConfirmationCount = 0;
    Phase m_phase;
    bool m_hasRequested = false;
    TextRecognitionIdentity m_imageIdentity;
    std::optional<TextRecognitionIdentity> m_resultIdentity;
    std::optional<TextRecognitionConfiguration> m_resultConfiguration;
    QString m_draft;
    QString m_originalText;
    bool m_imageIsValid = false;
    bool m_updatingTextView = false;
    std::optional<QString> m_feedback;
    QUuid m_generation = QUuid::createUuid();
    std::optional<QUuid> m_replacementPrompt;
    QPointer<QMessageBox> m_replacementAlert;
    std::optional<TaskHandle<void>> m_request;
    // The window is made before the controls it holds and goes after them.
    std::unique_ptr<ShotTextWindow> m_window;
    // Last: the recognition, restore and save tasks end before anything they touch goes.
    TaskScope m_tasks{MainExecutor::shared()};
};

} // namespace vistrel
