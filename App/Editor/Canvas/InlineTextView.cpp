#include "App/Editor/Canvas/InlineTextView.h"

#include "VistrelKit/Localisation/L10n.h"
#include "VistrelKit/Rendering/TextAnnotationLayout.h"

#include <QAbstractTextDocumentLayout>
#include <QHBoxLayout>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QPushButton>
#include <QStyle>

namespace vistrel {

InlineTextView::InlineTextView(QWidget* parent)
    : QTextEdit(parent) {
    setAcceptRichText(false);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setLineWrapMode(QTextEdit::WidgetWidth);
    setAttribute(Qt::WA_InputMethodEnabled, true);
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    document()->setDocumentMargin(0);
    // Laid out like the renderer draws, a point a pixel, so the text shows at its committed
    // size whatever the screen's resolution.
    document()->documentLayout()->setPaintDevice(TextAnnotationLayout::measuringDevice());
    setUndoRedoEnabled(true);
    setObjectName(QStringLiteral("editor.text"));
    setAccessibleName(L10n::annotationTextHelp());
    setToolTip(L10n::annotationTextHelp());
}

void InlineTextView::applyInk(const InkColor& ink) {
    const QColor accent = palette().color(QPalette::Highlight);
    QPalette colours = palette();
    colours.setColor(QPalette::Text, ink.toQColor());
    colours.setColor(QPalette::Base, Qt::transparent);
    setPalette(colours);
    setStyleSheet(QStringLiteral("QTextEdit { background: transparent; border: 1px solid "
                                 "rgba(%1, %2, %3, 0.8); border-radius: 2px; }")
                      .arg(accent.red())
                      .arg(accent.green())
                      .arg(accent.blue()));
}

void InlineTextView::keyPressEvent(QKeyEvent* event) {
    if (!hasMarkedText()) {
        if (event->key() == Qt::Key_Escape) {
            if (const auto callback = cancel)
                callback();
            return;
        }
        const bool returnKey = event->key() == Qt::Key_Return;
        if (returnKey && event->modifiers().testFlag(Qt::ControlModifier)) {
            if (const auto callback = commit)
                callback();
            return;
        }
    }
    QTextEdit::keyPressEvent(event);
}

void InlineTextView::inputMethodEvent(QInputMethodEvent* event) {
    m_markedText = event->preeditString();
    QTextEdit::inputMethodEvent(event);
}

InlineTextBar::InlineTextBar(QWidget* parent)
    : QWidget(parent)
    , m_done(new QPushButton(this))
    , m_cancel(new QPushButton(this)) {
    setAttribute(Qt::WA_StyledBackground, true);
    setObjectName(QStringLiteral("editor.text.bar"));
    setStyleSheet(QStringLiteral("#editor\\.text\\.bar { background: palette(window); "
                                 "border: 1px solid palette(mid); border-radius: 8px; }"));
    const QString shortcut =
        QKeySequence(Qt::CTRL | Qt::Key_Return).toString(QKeySequence::NativeText);
    m_done->setText(L10n::done() + QStringLiteral(" ") + shortcut);
    m_done->setIcon(style()->standardIcon(QStyle::SP_DialogApplyButton));
    m_done->setDefault(true);
    m_done->setObjectName(QStringLiteral("editor.text.done"));
    m_done->setAccessibleName(L10n::done());
    m_done->setToolTip(L10n::annotationTextHelp());
    m_cancel->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));
    m_cancel->setObjectName(QStringLiteral("editor.text.cancel"));
    m_cancel->setAccessibleName(L10n::cancel());
    m_cancel->setToolTip(L10n::cancel() + QStringLiteral(" · Esc"));
    m_cancel->setFixedSize(34, 34);
    for (QPushButton* button : {m_done, m_cancel})
        button->setFocusPolicy(Qt::NoFocus);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 3, 4, 3);
    layout->setSpacing(2);
    layout->addWidget(m_done);
    layout->addWidget(m_cancel);
    adjustSize();
}

} // namespace vistrel
