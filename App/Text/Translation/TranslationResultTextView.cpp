#include "App/Text/Translation/TranslationResultTextView.h"

#include "App/Text/PlainTextCopy.h"
#include "App/Text/Translation/SystemTranslationState.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>

namespace vistrel {

TranslationResultTextView::TranslationResultTextView(QWidget* parent)
    : QPlainTextEdit(parent) {
    setReadOnly(true);
    setUndoRedoEnabled(false);
    setSelectable(false);
}

void TranslationResultTextView::setString(const QString& text) {
    setPlainText(text);
    m_text.setText(text);
}

TextRange TranslationResultTextView::selectedRange() const {
    const QTextCursor cursor = textCursor();
    const qsizetype start = m_text.offset(cursor.selectionStart());
    return {start, m_text.offset(cursor.selectionEnd()) - start};
}

void TranslationResultTextView::setSelectedRange(TextRange range) {
    QTextCursor cursor = textCursor();
    cursor.setPosition(int(m_text.position(range.location)));
    cursor.setPosition(int(m_text.position(range.location + range.length)),
                       QTextCursor::KeepAnchor);
    setTextCursor(cursor);
}

bool TranslationResultTextView::isSelectable() const {
    return textInteractionFlags().testFlag(Qt::TextSelectableByMouse);
}

void TranslationResultTextView::setSelectable(bool selectable) {
    setTextInteractionFlags(selectable ? Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard
                                       : Qt::NoTextInteraction);
}

void TranslationResultTextView::clearShownResult() {
    setSelectedRange({});
    if (!string().isEmpty())
        setString(QString());
    setSelectable(false);
}

bool TranslationResultTextView::validatesCopy() const {
    const SystemTranslationState* state = translationState;
    return state && state->canCopyResult() && selectedRange().length > 0;
}

void TranslationResultTextView::copySelection() {
    SystemTranslationState* state = translationState;
    if (!validatesCopy() || state->result()->text != string())
        return;
    if (Pasteboard* pasteboard = state->pasteboard())
        (void)writeSelectedPlainText(string(), {selectedRange()}, *pasteboard);
}

void TranslationResultTextView::keyPressEvent(QKeyEvent* event) {
    // The document's own copy would change the line breaks.
    if (event == QKeySequence::Copy) {
        copySelection();
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void TranslationResultTextView::contextMenuEvent(QContextMenuEvent* event) {
    QMenu* menu = createStandardContextMenu(event->pos());
    menu->setAttribute(Qt::WA_DeleteOnClose);
    for (QAction* action : menu->actions()) {
        if (action->objectName() != u"edit-copy")
            continue;
        action->disconnect();
        action->setEnabled(validatesCopy());
        connect(action, &QAction::triggered, this, &TranslationResultTextView::copySelection);
    }
    menu->popup(event->globalPos());
}

QMimeData* TranslationResultTextView::createMimeDataFromSelection() const {
    // Drags out of the view carry the exact text of the selection.
    auto* data = new QMimeData;
    const TextRange range = selectedRange();
    data->setText(string().mid(range.location, range.length));
    return data;
}

} // namespace vistrel
