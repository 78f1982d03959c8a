#pragma once

#include "App/Text/TextTranslationPanel.h"
#include "App/Text/Translation/SystemTranslationState.h"

#include <QPointer>

#include <memory>

namespace vistrel {

class LanguageRecognizer;
class SystemTranslationView;
class TranslationService;

// The translation panel of a text window: its state and the view that shows it. The window
// places `view()` in its layout and talks to the state.
class SystemTranslationController final : public TextTranslationPanel {
public:
    struct Services {
        // No engine ships on this desktop: by default every pair is unsupported.
        std::shared_ptr<TranslationService> translation;
        std::shared_ptr<const LanguageRecognizer> recognizer;
        SystemTranslationState::PasteboardSource pasteboard;
    };

    explicit SystemTranslationController(Services services = {});
    ~SystemTranslationController() override;

    SystemTranslationState& state() const { return *m_state; }
    SystemTranslationView* panelView() const;

    QWidget* view() override;
    void updateSource(const QString& text, bool isValid) override;
    void invalidate() override;
    void cancelWorkPreservingSource() override;
    void discardWorkAndResult() override;
    void close() override;
    bool isBusy() const override;
    bool isSystemPresented() const override;
    bool canCopyResult() const override;
    void setStatus(std::optional<QString> status) override;
    void configureOffscreenPreview(TextPreviewFixture fixture, const QString& source,
                                   const QString& translated) override;

    // Off-screen work runs only where nothing can be seen: the interface is prohibited and no
    // window is visible. A breach is a fault of the caller; the process stops.
    static void requireOffscreenPreview();

private:
    std::unique_ptr<SystemTranslationState> m_state;
    // Owned here until the window takes it into its layout.
    QPointer<SystemTranslationView> m_view;
};

} // namespace vistrel
