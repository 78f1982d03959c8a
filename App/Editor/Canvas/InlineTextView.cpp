#include "App/Editor/Canvas/InlineTextView.h"

#include "App/Kit/Controls/ChromeButton.h"
#include "VistrelKit/Localisation/L10n.h"
#include "VistrelKit/Rendering/ShadowLayer.h"
#include "VistrelKit/Rendering/TextAnnotationLayout.h"

#include <QAbstractTextDocumentLayout>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QPainter>
#include <QScrollBar>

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

void InlineTextView::setTextShadow(std::optional<AnnotationShadow> shadow) {
    if (shadow == m_shadow)
        return;
    m_shadow = std::move(shadow);
    viewport()->update();
}

// The shadow first, cast by the glyphs as they stand in the view, then the text, the caret and
// the selection on top of it.
void InlineTextView::paintEvent(QPaintEvent* event) {
    if (m_shadow && !document()->isEmpty()) {
        QPainter painter(viewport());
        painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
        const QPointF scrolled(-horizontalScrollBar()->value(), -verticalScrollBar()->value());
        drawShadowOnly(painter, *m_shadow, QRectF(viewport()->rect()),
                       [this, scrolled](QPainter& glyphs) {
                           glyphs.translate(scrolled);
                           QAbstractTextDocumentLayout::PaintContext context;
                           context.palette = palette();
                           document()->documentLayout()->draw(&glyphs, context);
                       });
    }
    QTextEdit::paintEvent(event);
}

InlineTextBar::InlineTextBar(QWidget* parent)
    : ChromeSurfaceView(Kind::floatingBar, parent)
    , m_done(new ChromeButton(QStringLiteral("checkmark"), L10n::done(), this))
    , m_cancel(new ChromeButton(QStringLiteral("xmark"), L10n::cancel(), this)) {
    setObjectName(QStringLiteral("editor.text.bar"));
    const QString shortcut =
        QKeySequence(Qt::CTRL | Qt::Key_Return).toString(QKeySequence::NativeText);
    m_done->setGlyphSize(15);
    m_done->setCaption(L10n::done() + QStringLiteral(" ") + shortcut);
    m_done->setPrimary(true);
    m_done->setObjectName(QStringLiteral("editor.text.done"));
    m_done->setAccessibleName(L10n::done());
    m_done->setAccessibleDescription(L10n::annotationTextHelp());
    m_done->setToolTip(L10n::annotationTextHelp());
    m_cancel->setGlyphSize(15);
    m_cancel->setObjectName(QStringLiteral("editor.text.cancel"));
    m_cancel->setToolTip(L10n::cancel() + QStringLiteral(" · Esc"));
    // The text view keeps the keyboard while the bar is used.
    for (ChromeButton* button : {m_done, m_cancel})
        button->setFocusPolicy(Qt::NoFocus);
    const QSize done = m_done->sizeHint();
    m_done->setFixedSize(done);
    m_done->move(4, 3);
    m_cancel->setFixedSize(34, 34);
    m_cancel->move(m_done->geometry().right() + 1 + 2, 3);
    resize(m_cancel->geometry().right() + 1 + 4, 40);
}

} // namespace vistrel
