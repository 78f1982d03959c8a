#include "App/Settings/StorageStatusView.h"

#include "App/Kit/Chrome/Chrome.h"
#include "App/Kit/Controls/ChromeLabel.h"
#include "App/Kit/Controls/ChromeTextButton.h"

#include "VistrelKit/Library/StorageStatusSource.h"
#include "VistrelKit/Localisation/L10n.h"

#include <QHBoxLayout>

namespace vistrel {

StorageStatusView::StorageStatusView(StorageStatusSource& workspace, QWidget* parent)
    : QWidget(parent)
    , m_workspace(&workspace)
    , m_label(new ChromeLabel(QString(), 11, QFont::Normal, Chrome::secondary()))
    , m_retry(new ChromeTextButton(L10n::storageRefresh())) {
    m_label->setObjectName(QStringLiteral("storage.status"));
    m_label->setAccessibleName(L10n::storageStatus());
    m_label->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    m_retry->setMinimal(true);
    m_retry->setObjectName(QStringLiteral("storage.retry"));
    connect(m_retry, &QAbstractButton::clicked, this, &StorageStatusView::refresh);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    layout->addWidget(m_label, 1, Qt::AlignVCenter);
    layout->addWidget(m_retry, 0, Qt::AlignVCenter);

    // Only this workspace's changes: the signal is its own.
    connect(&workspace, &StorageStatusSource::storageDidChange, this, [this] {
        updateStatus();
        if (onChange)
            onChange();
    });
    updateStatus();
}

void StorageStatusView::updateStatus() {
    if (!m_workspace)
        return;
    const StorageState state = m_workspace->storageState();
    const QString text = state.message();
    m_label->setText(text);
    m_label->setToolTip(text);
    const bool attention = state.needsAttention();
    m_label->setColor(attention ? Chrome::text() : Chrome::secondary());
    const bool running = m_workspace->isStorageRunning();
    m_retry->setEnabled(!running);
    m_retry->setText(running     ? L10n::storageBusy()
                     : attention ? L10n::storageRetry()
                                 : L10n::storageRefresh());
}

void StorageStatusView::refresh() {
    if (m_workspace)
        m_workspace->retryStorage();
}

} // namespace vistrel
