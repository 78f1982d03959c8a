#include "App/Text/Translation/TranslationResultView.h"

#include "App/Kit/Chrome/ChromeFont.h"
#include "App/Text/Translation/SystemTranslationState.h"
#include "App/Text/Translation/TranslationResultTextView.h"
#include "VistrelKit/Localisation/L10n.h"

#include <QGridLayout>
#include <QTextBlockFormat>
#include <QTextCursor>

namespace vistrel {

namespace {

constexpr double resultFontSize = 14;
constexpr double resultLineSpacing = 3;

} // namespace

TranslationResultView::TranslationResultView(QWidget* parent)
    : ChromeSurfaceView(Kind::context, parent)
    , m_textView(new TranslationResultTextView) {
    setDrawsBorder(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_textView->setFrameShape(QFrame::NoFrame);
    m_textView->setBackgroundVisible(false);
    m_textView->viewport()->setAutoFillBackground(false);
    m_textView->setAutoFillBackground(false);
    m_textView->setFont(ChromeFont::interface(resultFontSize));
    m_textView->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    m_textView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_textView->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_textView->setTextInsets(16, 14);
    m_textView->document()->setDocumentMargin(0);
    m_textView->setAccessibleName(L10n::translationResult());
    m_textView->setObjectName(QStringLiteral("text.translation.result"));
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->addWidget(m_textView, 0, 0);
}

void TranslationResultView::showResult(SystemTranslationState& state) {
    m_textView->translationState = &state;
    state.setResultTextView(m_textView);
    if (!state.canCopyResult()) {
        m_textView->clearShownResult();
        return;
    }
    m_textView->setSelectable(true);
    if (m_textView->string() == state.result()->text)
        return;
    m_textView->setString(state.result()->text);
    QTextCursor all(m_textView->document());
    all.select(QTextCursor::Document);
    QTextBlockFormat spacing;
    spacing.setLineHeight(resultLineSpacing, QTextBlockFormat::LineDistanceHeight);
    all.mergeBlockFormat(spacing);
}

} // namespace vistrel
