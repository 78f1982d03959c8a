#pragma once

#include <QWidget>

#include <memory>

class QLabel;

namespace vistrel {

class ChromeTextButton;
class KeyboardPopUpButton;
class SystemTranslationOperation;
class SystemTranslationState;
class TextProgressSpinner;
class TranslationPlaceholder;
class TranslationResultView;
class TranslationService;

// The translation panel below the text: the target, Translate or Cancel, Copy Translation, the
// translated text or a placeholder, and the status line. It decides nothing itself: it shows
// the state after every change and calls its operations, and it runs the state's request,
// while there is one, in an operation of its own.
//
// Where the checks force the desktop's own presentation, the panel offers one button that asks
// for it and shows neither a result nor Copy.
class SystemTranslationView final : public QWidget {
    Q_OBJECT

public:
    SystemTranslationView(SystemTranslationState& state,
                          std::shared_ptr<TranslationService> service, QWidget* parent = nullptr);
    ~SystemTranslationView() override;

    ChromeTextButton* beginButton() const { return m_beginButton; }
    ChromeTextButton* cancelButton() const { return m_cancelButton; }
    ChromeTextButton* copyButton() const { return m_copyButton; }
    ChromeTextButton* presentationButton() const { return m_presentationButton; }
    KeyboardPopUpButton* targetPicker() const { return m_targetPicker; }
    TextProgressSpinner* progress() const { return m_progress; }
    TranslationResultView* resultView() const { return m_resultView; }
    TranslationPlaceholder* placeholder() const { return m_placeholder; }
    QLabel* statusLine() const { return m_statusLine; }
    // The operation of the outstanding request, if any.
    const SystemTranslationOperation* operation() const { return m_operation.get(); }

private:
    QWidget* headerRow();
    QWidget* controlsRow();
    QWidget* presentationRow();
    void wireControls();
    void refresh();
    void refreshControls();
    void refreshContent();
    void runRequest();

    SystemTranslationState& m_state;
    std::shared_ptr<TranslationService> m_service;
    ChromeTextButton* m_copyButton;
    ChromeTextButton* m_beginButton;
    ChromeTextButton* m_cancelButton;
    ChromeTextButton* m_presentationButton;
    KeyboardPopUpButton* m_targetPicker;
    TextProgressSpinner* m_progress;
    QWidget* m_controlsRow = nullptr;
    QWidget* m_presentationRow = nullptr;
    TranslationResultView* m_resultView;
    TranslationPlaceholder* m_placeholder;
    QLabel* m_statusLine;
    std::unique_ptr<SystemTranslationOperation> m_operation;
};

} // namespace vistrel
