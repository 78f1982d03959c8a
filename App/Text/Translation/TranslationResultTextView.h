#pragma once

#include "App/Text/ExactPlainText.h"
#include "App/Text/SourceTextView.h"

#include <QPlainTextEdit>
#include <QPointer>

namespace vistrel {

class SystemTranslationState;

// The read-only text of a translation. The view's document turns CR LF into one break, so the
// exact result is kept beside it as `string()` and selections are ranges of that string; copies
// write it byte for byte, and only while it is the state's current, copyable result.
class TranslationResultTextView final : public QPlainTextEdit {
    Q_OBJECT

public:
    explicit TranslationResultTextView(QWidget* parent = nullptr);

    // Held weakly: the view may outlive the panel's state or never have one.
    QPointer<SystemTranslationState> translationState;

    const QString& string() const { return m_text.text(); }
    void setString(const QString& text);
    // In UTF-16 units of `string()`.
    TextRange selectedRange() const;
    void setSelectedRange(TextRange range);
    bool isSelectable() const;
    void setSelectable(bool selectable);
    // Nothing shown, selected or selectable: what an old result leaves behind.
    void clearShownResult();

    // The space between the view's edges and its text.
    void setTextInsets(int horizontal, int vertical) {
        setViewportMargins(horizontal, vertical, horizontal, vertical);
    }

    // Whether Copy would copy now.
    bool validatesCopy() const;
    // Copies the selection of a current result; does nothing otherwise.
    void copySelection();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    QMimeData* createMimeDataFromSelection() const override;

private:
    ExactPlainText m_text;
};

} // namespace vistrel
