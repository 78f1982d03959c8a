#pragma once

#include "App/Text/TextPreviewFixture.h"
#include "App/Text/Translation/CanonicalString.h"
#include "App/Text/Translation/SystemTranslationRequest.h"
#include "App/Text/Translation/SystemTranslationResult.h"
#include "Platform/Translation/TranslationService.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace vistrel {

class LanguageRecognizer;
class Pasteboard;
class TranslationResultTextView;

// The model of the translation panel: the text window's current text and whether it may be
// translated, the chosen target, the one outstanding request, the last result and the status
// line. Main thread only; `changed()` follows every change the panel shows.
//
// A translation starts only when the user asks (`begin()`). Every change of the source, its
// validity, the target, the image or the panel's open state forgets the request, and a
// completion is applied only while `isCurrent()` still holds for it, so a late answer never
// lands.
class SystemTranslationState final : public QObject {
    Q_OBJECT

public:
    using AvailabilityProvider =
        std::function<Task<Result<TranslationAvailability, TranslationFailure>>()>;
    using TranslateProvider =
        std::function<Task<Result<TranslationResponse, TranslationFailure>>()>;
    // The pasteboard copies go to unless the checks set their own; none refuses the copy.
    using PasteboardSource = std::function<Pasteboard*()>;

    struct FunctionalReport {
        std::map<QString, bool> checks;
        std::map<QString, double> metrics;
    };

    explicit SystemTranslationState(std::shared_ptr<const LanguageRecognizer> recognizer = {},
                                    PasteboardSource generalPasteboard = {});
    ~SystemTranslationState() override;

    // What the panel shows.
    TranslationTarget target() const { return m_target; }
    bool sourceIsValid() const { return m_sourceIsValid; }
    const std::optional<SystemTranslationRequest>& request() const { return m_request; }
    const std::optional<SystemTranslationResult>& result() const { return m_result; }
    const std::optional<QString>& status() const { return m_status; }
    const std::optional<QString>& statusDetail() const { return m_statusDetail; }
    bool hasRequested() const { return m_hasRequested; }
    // The desktop's own translation presentation is asked for; it shows nothing of its own here.
    bool systemPresented() const { return m_systemPresented; }
    const QString& presentationSource() const { return m_presentationSource; }
    const QString& source() const { return m_source.text(); }
    bool sourceHasContent() const { return m_sourceHasContent; }
    bool isClosed() const { return m_closed; }
    bool isSyntheticPreview() const { return m_isSyntheticPreview; }
    bool previewBusy() const { return m_previewBusy; }

    bool isBusy() const { return m_request.has_value() || m_previewBusy; }
    bool canCopyResult() const;
    // In place, unless the checks force the presentation path.
    bool translatesInPlace() const { return m_functionalIntegratedOverride != false; }

    // Set only by the checks.
    void setFunctionalIntegratedOverride(std::optional<bool> integrated) {
        m_functionalIntegratedOverride = integrated;
    }
    void setFunctionalPasteboard(std::shared_ptr<Pasteboard> pasteboard) {
        m_functionalPasteboard = std::move(pasteboard);
    }

    // The view that shows the result registers itself; the state never keeps it alive.
    TranslationResultTextView* resultTextView() const;
    void setResultTextView(TranslationResultTextView* view);

    // The text window's text and whether it may be translated now.
    void updateSource(const QString& text, bool isValid);
    void begin();
    void selectTarget(TranslationTarget target);
    // The shot's image changed, or a new recognition replaced the text.
    void invalidate();
    // Before quitting or closing: stops work, keeps the source and an accepted result.
    void cancelWorkPreservingSource();
    // Closed until the next `updateSource()`.
    void close();
    // Forgets request, result, detail and presentation; leaves the status.
    void discardWorkAndResult();
    // The panel's Cancel and the window's Escape: what the user cancelled says so.
    void setStatus(std::optional<QString> status);
    bool isCurrent(const SystemTranslationRequest& request) const;
    void finish(const SystemTranslationRequest& request, const QString& status,
                const std::optional<QString>& detail);
    // The whole result, in one write that a refusing pasteboard leaves as it was.
    void copyResult();
    // Where copies go: the checks' private pasteboard when set, else the general one.
    Pasteboard* pasteboard() const;
    // The panel frozen in a fixture's state for an off-screen rendering; nothing runs in it.
    void configureOffscreenPreview(TextPreviewFixture fixture, const QString& source,
                                   const QString& translated);

    // Carries out one request against the service, or against the given providers; every
    // outcome reaches only this state, and only while the request is current.
    Task<void> translate(SystemTranslationRequest request,
                         std::shared_ptr<TranslationService> service);
    Task<void> perform(SystemTranslationRequest request, AvailabilityProvider availability,
                       TranslateProvider translate);
    // The status of a pair the service cannot translate: the text may already be in the target.
    QString unsupportedMessage(const SystemTranslationRequest& request) const;

    // The panel's own checks, for the hidden probes: a state driven through named rules on
    // scripted providers and the given private pasteboard. Nothing is shown or sent anywhere.
    static std::map<QString, bool>
    validatePresentationPolicy(std::shared_ptr<Pasteboard> pasteboard);
    static Task<FunctionalReport> runFunctionalChecks(std::shared_ptr<Pasteboard> pasteboard);
    static std::map<QString, bool> validateOffscreenState();

signals:
    void changed();

private:
    static Task<void> performing(QPointer<SystemTranslationState> self,
                                 SystemTranslationRequest request,
                                 AvailabilityProvider availability, TranslateProvider translate);
    void fail(const SystemTranslationRequest& request, const std::exception_ptr& error);
    void fail(const SystemTranslationRequest& request, const TranslationFailure& failure);
    void accept(const SystemTranslationRequest& request, const TranslationResponse& response);
    void setSource(const QString& text);
    // The status after a source or target change, once the user has asked for a translation.
    QString changedSourceStatus(const QString& valid) const;
    void clearResultTextView();

    std::shared_ptr<const LanguageRecognizer> m_recognizer;
    PasteboardSource m_generalPasteboard;
    TranslationTarget m_target = TranslationTarget::korean;
    bool m_sourceIsValid = false;
    std::optional<SystemTranslationRequest> m_request;
    std::optional<SystemTranslationResult> m_result;
    std::optional<QString> m_status;
    std::optional<QString> m_statusDetail;
    bool m_hasRequested = false;
    bool m_systemPresented = false;
    QString m_presentationSource;
    CanonicalString m_source;
    bool m_sourceHasContent = false;
    std::optional<bool> m_functionalIntegratedOverride;
    std::shared_ptr<Pasteboard> m_functionalPasteboard;
    bool m_closed = false;
    bool m_isSyntheticPreview = false;
    bool m_previewBusy = false;
    QPointer<TranslationResultTextView> m_resultTextView;
};

} // namespace vistrel
