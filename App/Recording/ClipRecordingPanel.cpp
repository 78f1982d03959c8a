#include "App/Recording/ClipRecordingPanel.h"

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

namespace vistrel {

namespace {

ChromeTextButton* panelButton(const QString& title, const char* name, QWidget* parent) {
    auto* button = new ChromeTextButton(title, parent);
    button->setObjectName(QString::fromLatin1(name));
    return button;
}

} // namespace

ClipRecordingPanel::ClipRecordingPanel()
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("clip.recording.panel"));
    setWindowTitle(L10n::clipTitle());
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedSize(barSize);
    ChromeWindowShape::round(this, 12);
    auto* surface = new ChromeSurfaceView(ChromeSurfaceView::Kind::floatingBar, this);
    surface->setGeometry(QRect(QPoint(), barSize));

    m_status = new QLabel(surface);
    m_status->setObjectName(QStringLiteral("clip.recording.status"));
    m_status->setAccessibleName(QStringLiteral("clip.recording.status"));
    m_status->setTextFormat(Qt::PlainText);
    m_status->setFont(ChromeFont::tabularDigits(12, QFont::Medium));
    // The longest texts (a 4K size, a blocked recording) take a second line, never a cut.
    m_status->setWordWrap(true);
    m_pause = panelButton(L10n::recordingPause(), "clip.recording.pause", surface);
    m_pause->setEnabled(false);
    m_primary = panelButton(L10n::clipStart(), "clip.recording.primary", surface);
    m_primary->setEmphasized(true);
    m_cancel = panelButton(L10n::cancel(), "clip.recording.cancel", surface);
    connect(m_primary, &QAbstractButton::clicked, this, [this] {
        if (onPrimary)
            onPrimary();
    });
    connect(m_pause, &QAbstractButton::clicked, this, [this] {
        if (onPause)
            onPause();
    });
    connect(m_cancel, &QAbstractButton::clicked, this, [this] {
        if (onCancel)
            onCancel();
    });

    auto* row = new QHBoxLayout(surface);
    row->setContentsMargins(12, 0, 12, 0);
    row->setSpacing(10);
    row->addWidget(m_status, 1, Qt::AlignVCenter);
    row->addWidget(m_pause, 0, Qt::AlignVCenter);
    row->addWidget(m_primary, 0, Qt::AlignVCenter);
    row->addWidget(m_cancel, 0, Qt::AlignVCenter);
    setTabOrder(m_pause, m_primary);
    setTabOrder(m_primary, m_cancel);
    refreshColors();
}

void ClipRecordingPanel::setStatus(const QString& text) {
    if (m_status->text() != text)
        m_status->setText(text);
}

void ClipRecordingPanel::present(QPoint topLeft) {
    move(topLeft);
    show();
    raise();
    activateWindow();
    m_primary->setFocus(Qt::ActiveWindowFocusReason);
}

void ClipRecordingPanel::bringForward() {
    if (isMinimized())
        showNormal();
    show();
    raise();
    activateWindow();
}

void ClipRecordingPanel::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        if (onCancel)
            onCancel();
        return;
    }
    QWidget::keyPressEvent(event);
}

void ClipRecordingPanel::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        refreshColors();
}

void ClipRecordingPanel::refreshColors() {
    QPalette palette = m_status->palette();
    palette.setColor(QPalette::WindowText, Chrome::text().resolved(m_status));
    m_status->setPalette(palette);
}

} // namespace vistrel
