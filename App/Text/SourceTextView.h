#pragma once

#include "App/Text/ExactPlainText.h"

#include <QPlainTextEdit>
#include <QPointer>

#include <vector>

namespace vistrel {

class TextController;

// A range of UTF-16 units of a text.
struct TextRange {
    qsizetype location = 0;
    qsizetype length = 0;
    bool operator==(const TextRange&) const = default;
};

// The editable text of a text window. The view only displays its text: `exactText()` is what
// it holds, every line break with its own sequence, and every edit is applied to it. Selections
// are ranges of that text. Copying goes through the window, never through the view's own
// clipboard writer, which would change the breaks.
class SourceTextView final : public QPlainTextEdit {
    Q_OBJECT

public:
    explicit SourceTextView(QWidget* parent = nullptr);

    QPointer<TextController> textController;

    const QString& exactText() const { return m_text.text(); }
    // Replaces the whole content; the undo history goes with it and the caret goes to the start.
    void setExactText(const QString& text);
    // The selection as a range of the exact text.
    std::vector<TextRange> selectedRanges() const;
    void selectRange(TextRange range);
    // An input method's composition that is not committed yet.
    bool hasMarkedText() const;
    // Whether the Copy command would copy now.
    bool validatesCopy() const;
    void copySelection();
    // The space between the view's edges and its text.
    void setTextInsets(int horizontal, int vertical) {
        setViewportMargins(horizontal, vertical, horizontal, vertical);
    }

signals:
    // After every change of the exact text, the controller's own writes included.
    void exactTextChanged();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    QMimeData* createMimeDataFromSelection() const override;

private:
    void documentChanged(int position, int removed, int added);

    ExactPlainText m_text;
};

} // namespace vistrel
