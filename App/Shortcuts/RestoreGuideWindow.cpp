#include "App/Shortcuts/RestoreGuideWindow.h"

#include "VistrelKit/Localisation/L10n.h"

#include <QFile>
#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace vistrel {

namespace {

// The shipped guide is a page of text; anything much larger is not it.
constexpr qint64 maximumGuideBytes = 256 * 1024;

} // namespace

RestoreGuideWindow::RestoreGuideWindow(QWidget* parent)
    : QWidget(parent, Qt::Window)
    , m_text(new QPlainTextEdit) {
    setObjectName(QStringLiteral("restoreGuide"));
    setWindowTitle(L10n::shortcutRecoveryTitle());
    m_text->setReadOnly(true);
    m_text->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_text->setFrameShape(QFrame::NoFrame);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->addWidget(m_text);
    resize(640, 480);
}

bool RestoreGuideWindow::present(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > maximumGuideBytes)
        return false;
    m_text->setPlainText(QString::fromUtf8(file.readAll()));
    show();
    raise();
    activateWindow();
    return true;
}

QString RestoreGuideWindow::text() const {
    return m_text->toPlainText();
}

} // namespace vistrel
