#include "App/ScrollCapture/ScrollCapturePanel.h"

#include "App/Kit/Chrome/Chrome.h"
#include "App/Kit/Chrome/ChromeColor.h"
#include "App/Kit/Chrome/ChromeFont.h"
#include "App/Kit/Chrome/ChromeSurfaceView.h"
#include "App/Kit/Chrome/ChromeWindowShape.h"
#include "App/Kit/Controls/ChromeTextButton.h"
#include "VistrelKit/Localisation/L10n.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

namespace vistrel {

namespace {

QLabel* label(const QFont& font, QWidget* parent) {
    auto* made = new QLabel(parent);
    made->setFont(font);
    made->setTextFormat(Qt::PlainText);
    return made;
}

void colour(QLabel* label, const ChromeColor& color) {
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color.resolved(label));
    label->setPalette(palette);
}

} // namespace

ScrollCapturePanel::ScrollCapturePanel()
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                           Qt::WindowDoesNotAcceptFocus) {
    setObjectName(QStringLiteral("scroll.capture.panel"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::StrongFocus);
    setFixedSize(barSize);
    ChromeWindowShape::round(this, 12);
    auto* surface = new ChromeSurfaceView(ChromeSurfaceView::Kind::floatingBar, this);
    surface->setGeometry(QRect(QPoint(), barSize));

    m_progress = label(ChromeFont::tabularDigits(11, QFont::Medium), surface);
    m_progress->setObjectName(QStringLiteral("scroll.capture.progress"));
    m_hint = label(ChromeFont::interface(11), surface);
    m_hint->setText(L10n::scrollCaptureHint());
    m_finish = new ChromeTextButton(L10n::done(), surface);
    m_finish->setObjectName(QStringLiteral("scroll.capture.finish"));
    m_finish->setEmphasized(true);
    m_cancel = new ChromeTextButton(L10n::cancel(), surface);
    m_cancel->setObjectName(QStringLiteral("scroll.capture.cancel"));
    // The buttons never take the focus either: the bar is no place to type.
    m_finish->setFocusPolicy(Qt::NoFocus);
    m_cancel->setFocusPolicy(Qt::NoFocus);
    connect(m_finish, &QAbstractButton::clicked, this, [this] {
        if (onFinish)
            onFinish();
    });
    connect(m_cancel, &QAbstractButton::clicked, this, [this] {
        if (onCancel)
            onCancel();
    });

    auto* texts = new QVBoxLayout;
    texts->setSpacing(5);
    texts->addStretch();
    texts->addWidget(m_progress, 0, Qt::AlignLeading);
    texts->addWidget(m_hint, 0, Qt::AlignLeading);
    texts->addStretch();
    auto* row = new QHBoxLayout(surface);
    row->setContentsMargins(14, 0, 14, 0);
    row->setSpacing(10);
    row->addLayout(texts, 1);
    row->addWidget(m_finish, 0, Qt::AlignVCenter);
    row->addWidget(m_cancel, 0, Qt::AlignVCenter);
    refreshColors();
}

void ScrollCapturePanel::setProgressText(const QString& text) {
    m_progress->setText(text);
}

void ScrollCapturePanel::setFinishEnabled(bool enabled) {
    m_finish->setEnabled(enabled);
}

void ScrollCapturePanel::setCancelEnabled(bool enabled) {
    m_cancel->setEnabled(enabled);
}

void ScrollCapturePanel::present(QPoint topLeft) {
    move(topLeft);
    show();
    raise();
}

void ScrollCapturePanel::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Escape:
        if (m_cancel->isEnabled())
            m_cancel->click();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // The hint tells the user that Enter finishes.
        if (m_finish->isEnabled())
            m_finish->click();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

void ScrollCapturePanel::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        refreshColors();
}

void ScrollCapturePanel::refreshColors() {
    colour(m_progress, Chrome::text());
    colour(m_hint, Chrome::secondary());
}

} // namespace vistrel
