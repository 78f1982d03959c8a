#include "App/Library/LibraryStorageLine.h"

#include "App/Kit/Chrome/ChromeFont.h"
#include "App/Kit/Controls/ChromeTextButton.h"
#include "App/Library/RecentElidedLabel.h"
#include "App/Library/RecentWorkspace.h"

#include "VistrelKit/Localisation/L10n.h"

#include <QHBoxLayout>

namespace vistrel {

const ChromeColor& libraryFailureColor() {
    static const ChromeColor color(QStringLiteral("libraryFailure"), 0xD92D20, 0xFF6B5E);
    return color;
}

LibraryStorageLine::LibraryStorageLine(RecentWorkspace& workspace, QWidget* parent)
    : QWidget(parent)
    , m_workspace(workspace)
    , m_text(new RecentElidedLabel(ChromeFont::interface(11), libraryFailureColor(), this))
    , m_retry(new ChromeTextButton(L10n::storageRetry(), this)) {
    setObjectName(QStringLiteral("recent.storage"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addWidget(m_text, 1);
    layout->addWidget(m_retry);
    connect(m_retry, &QAbstractButton::clicked, this, [this] { m_workspace.retryStorage(); });
    connect(&workspace, &RecentWorkspace::storageDidChange, this, [this] {
        refresh();
        if (onChange)
            onChange();
    });
    refresh();
}

QString LibraryStorageLine::text() const {
    return m_text->text();
}

void LibraryStorageLine::refresh() {
    const QString failure = m_workspace.storageFailure();
    m_text->setText(failure);
    m_text->setToolTip(failure);
    m_retry->setEnabled(!m_workspace.isStorageRunning());
    setVisible(!failure.isEmpty());
}

} // namespace vistrel
