#pragma once

#include "App/Kit/Chrome/ChromeSurfaceView.h"

namespace vistrel {

class SystemTranslationState;
class TranslationResultTextView;

// The framed, scrolling text of a copyable translation.
class TranslationResultView final : public ChromeSurfaceView {
    Q_OBJECT

public:
    explicit TranslationResultView(QWidget* parent = nullptr);

    TranslationResultTextView* textView() const { return m_textView; }

    // Links the text view and the state both ways, then shows the state's result while it can
    // be copied and nothing, selectable by nobody, otherwise. An unchanged text keeps the
    // user's selection.
    void showResult(SystemTranslationState& state);

private:
    TranslationResultTextView* m_textView;
};

} // namespace vistrel
