#include "App/Text/SourceTextView.h"

#include "App/Text/TextController.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QTextBlock>
#include <QTextLayout>

namespace vistrel {

SourceTextView::SourceTextView(QWidget* parent)
    : QPlainTextEdit(parent) {
    connect(document(), &QTextDocument::contentsChange, this, &SourceTextView::documentChanged);
}

void SourceTextView::setExactText(const QString& text) {
    setPlainText(text);
    // The document splits at its own breaks; the exact text keeps the sequences given.
    m_text.setText(text);
    document()->clearUndoRedoStacks();
    QTextCursor start = textCursor();
    start.setPosition(0);
    setTextCursor(start);
    emit exactTextChanged();
}

void SourceTextView::documentChanged(int position, int removed, int added) {
    const qsizetype length = document()->characterCount() - 1;
    const qsizetype end = std::min<qsizetype>(position + added, length);
    QTextCursor cursor(document());
    cursor.setPosition(std::min<qsizetype>(position, length));
    cursor.setPosition(std::max<qsizetype>(end, cursor.position()), QTextCursor::KeepAnchor);
    const QString inserted = cursor.selectedText();
    m_text.replace(position, removed, inserted);
    if (m_text.documentLength() != length) {
        // The report did not add up: take the document whole, keeping what still shows alike.
        QTextCursor all(document());
        all.select(QTextCursor::Document);
        m_text.replace(0, m_text.documentLength(), all.selectedText());
    }
    emit exactTextChanged();
}

std::vector<TextRange> SourceTextView::selectedRanges() const {
    const QTextCursor cursor = textCursor();
    const qsizetype start = m_text.offset(cursor.selectionStart());
    const qsizetype end = m_text.offset(cursor.selectionEnd());
    return {TextRange{start, end - start}};
}

void SourceTextView::selectRange(TextRange range) {
    QTextCursor cursor = textCursor();
    cursor.setPosition(int(m_text.position(range.location)));
    cursor.setPosition(int(m_text.position(range.location + range.length)),
                       QTextCursor::KeepAnchor);
    setTextCursor(cursor);
}

bool SourceTextView::hasMarkedText() const {
    const QTextLayout* layout = textCursor().block().layout();
    return layout && !layout->preeditAreaText().isEmpty();
}

bool SourceTextView::validatesCopy() const {
    return textController && textController->permitsSourceCopy() && textCursor().hasSelection();
}

void SourceTextView::copySelection() {
    if (textController)
        textController->copySelection();
}

void SourceTextView::keyPressEvent(QKeyEvent* event) {
    if (event == QKeySequence::Copy) {
        copySelection();
        event->accept();
        return;
    }
    if (event == QKeySequence::Cut) {
        // Cutting would write the view's own clipboard text: copy exactly, then delete.
        if (!isReadOnly() && validatesCopy() && textController->copySelection())
            textCursor().removeSelectedText();
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void SourceTextView::contextMenuEvent(QContextMenuEvent* event) {
    QMenu* menu = createStandardContextMenu(event->pos());
    menu->setAttribute(Qt::WA_DeleteOnClose);
    for (QAction* action : menu->actions()) {
        if (action->objectName() == u"edit-copy") {
            action->disconnect();
            action->setEnabled(validatesCopy());
            connect(action, &QAction::triggered, this, &SourceTextView::copySelection);
        } else if (action->objectName() == u"edit-cut") {
            action->setEnabled(false);
            action->setVisible(false);
        }
    }
    menu->popup(event->globalPos());
}

QMimeData* SourceTextView::createMimeDataFromSelection() const {
    // Drags out of the view carry the exact text of the selection.
    auto* data = new QMimeData;
    const TextRange range = selectedRanges().front();
    data->setText(exactText().mid(range.location, range.length));
    return data;
}

} // namespace vistrel
