#pragma once

#include "VistrelKit/Values/InkColor.h"

#include <QTextEdit>

#include <functional>

class QPushButton;

namespace vistrel {

// The plain text view in which annotation text is typed on the canvas. Escape cancels and
// Ctrl+Return commits, except while an input method composes (its pre-edit text is the view's
// marked text): then the keys belong to the input method.
class InlineTextView final : public QTextEdit {
    Q_OBJECT

public:
    explicit InlineTextView(QWidget* parent = nullptr);

    std::function<void()> commit;
    std::function<void()> cancel;

    bool hasMarkedText() const { return !m_markedText.isEmpty(); }
    const QString& markedText() const { return m_markedText; }

    // Text in the ink, no fill of its own, and an edit frame that stays visible on any ink.
    void applyInk(const InkColor& ink);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;

private:
    QString m_markedText;
};

// The Done and Cancel buttons beside the text being typed.
class InlineTextBar final : public QWidget {
    Q_OBJECT

public:
    explicit InlineTextBar(QWidget* parent = nullptr);

    QPushButton* doneButton() const { return m_done; }
    QPushButton* cancelButton() const { return m_cancel; }

private:
    QPushButton* m_done;
    QPushButton* m_cancel;
};

} // namespace vistrel
