#include "App/Text/TextController.h"

#include "App/Kit/Chrome/Chrome.h"
#include "App/Kit/Controls/ChromeTextButton.h"
#include "App/Text/PlainTextCopy.h"
#include "App/Text/SourceTextView.h"
#include "Platform/Pasteboard/Pasteboard.h"
#include "VistrelKit/Localisation/L10n.h"
#include "VistrelKit/Values/UnicodeText.h"

#include <QCheckBox>
#include <QMenu>

namespace vistrel {

namespace {

constexpr qsizetype codeTitleCharacters = 80;

} // namespace

Pasteboard* TextController::pasteboard() const {
    if (m_functionalPasteboard)
        return m_functionalPasteboard.get();
    ShotController* shot = m_shot;
    return shot && shot->workspace() ? &shot->workspace()->clipboard().pasteboard() : nullptr;
}

bool TextController::writesPlainText(const QString& text) const {
    // One write replaces the content, and a refused one leaves the user's clipboard as it was.
    Pasteboard* target = pasteboard();
    return target && target->writeItem(PasteboardItem::withString(text));
}

bool TextController::copySelection() {
    if (!permitsSourceCopy() || !m_textView->textCursor().hasSelection())
        return false;
    Pasteboard* target = pasteboard();
    return target &&
           writeSelectedPlainText(m_textView->exactText(), m_textView->selectedRanges(), *target);
}

void TextController::copyAll() {
    if (m_isSyntheticPreview)
        return;
    ShotController* shot = m_shot;
    if (!countsAsVisible() || !shot || shot->isClosing() || !hasCurrentResult() ||
        hasMarkedText() || m_draft.isEmpty()) {
        beep();
        return;
    }
    const QString text = m_preserveLines->isChecked() ? m_draft : flattenedLines(m_draft);
    if (writesPlainText(text)) {
        m_feedback = L10n::textCopied();
        Chrome::announce(L10n::textCopied());
    } else {
        m_feedback = L10n::textCopyFailed();
    }
    updateControls();
}

bool TextController::permitsCodeCopy() const {
    return permitsSourceCopy() && m_resultConfiguration &&
           *m_resultConfiguration == configuration() && !m_request;
}

void TextController::chooseQR(QWidget* button) {
    if (!permitsCodeCopy())
        return;
    if (m_resultCodes.size() <= 1) {
        copyQR();
        return;
    }
    auto* menu = new QMenu(button);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    connect(menu->addAction(L10n::textCopyAll()), &QAction::triggered, this, [this] { copyQR(); });
    menu->addSeparator();
    int position = 1;
    for (const RecognizedCode& code : m_resultCodes) {
        QAction* item = menu->addAction(
            QString::number(position++) + QStringLiteral(". ") +
            UnicodeText::leadingGraphemes(code.value, codeTitleCharacters).toString());
        item->setData(code.value);
        item->setToolTip(code.value);
        connect(item, &QAction::triggered, this, [this, value = code.value] { copyCode(value); });
    }
    menu->setToolTipsVisible(true);
    menu->popup(button->mapToGlobal(QPoint(0, button->height())));
}

void TextController::copyQR() {
    if (!permitsCodeCopy() || m_resultCodes.empty())
        return;
    QStringList values;
    for (const RecognizedCode& code : m_resultCodes)
        values.push_back(code.value);
    writesPlainText(values.join(u'\n'));
}

void TextController::copyCode(const QString& value) {
    if (!permitsCodeCopy())
        return;
    const bool current =
        std::any_of(m_resultCodes.begin(), m_resultCodes.end(),
                    [&value](const RecognizedCode& code) { return code.value == value; });
    // A menu opened before a newer result copies nothing.
    if (current)
        writesPlainText(value);
}

} // namespace vistrel
