#include "App/Settings/SettingsOutputFolderRow.h"

#include "App/Kit/Chrome/Chrome.h"
#include "App/Kit/Controls/ChromeLabel.h"
#include "App/Kit/Controls/ChromeTextButton.h"
#include "App/Kit/Controls/PreferencesUI.h"

#include "VistrelKit/Localisation/L10n.h"

#include <QEvent>
#include <QFileDialog>
#include <QHBoxLayout>

namespace vistrel {

SettingsOutputFolderRow::SettingsOutputFolderRow(std::shared_ptr<OutputFolderPreferences> folders,
                                                 QObject* parent)
    : QObject(parent)
    , m_folders(std::move(folders))
    , m_status(new ChromeLabel(QString(), 11, QFont::Normal, Chrome::secondary()))
    , m_choose(new ChromeTextButton(L10n::outputFolderChoose()))
    , m_reset(new ChromeTextButton(L10n::outputFolderReset())) {
    m_status->setObjectName(QStringLiteral("settings.outputFolder.status"));
    // A long path is cut in its middle, never wrapped, at whatever width the label gets.
    m_status->setWordWrap(false);
    m_status->installEventFilter(this);
    m_choose->setObjectName(QStringLiteral("settings.outputFolder.choose"));
    m_reset->setObjectName(QStringLiteral("settings.outputFolder.reset"));
    m_reset->setMinimal(true);
    connect(m_choose, &QAbstractButton::clicked, this, [this] { choose(m_choose->window()); });
    connect(m_reset, &QAbstractButton::clicked, this, &SettingsOutputFolderRow::clear);

    auto* buttons = new QWidget;
    auto* layout = new QHBoxLayout(buttons);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addWidget(m_choose);
    layout->addWidget(m_reset);
    m_row = PreferencesUI::row(L10n::outputFolderTitle(), buttons);
}

QString SettingsOutputFolderRow::failureText(Failure failure) {
    switch (failure) {
    case Failure::invalid:
        break;
    case Failure::stale:
        return L10n::outputFolderStale();
    case Failure::missing:
        return L10n::outputFolderMissing();
    case Failure::notDirectory:
        return L10n::outputFolderNotDirectory();
    case Failure::denied:
        return L10n::outputFolderDenied();
    case Failure::saveFailed:
        return L10n::outputFolderSaveFailed();
    }
    return L10n::outputFolderInvalid();
}

void SettingsOutputFolderRow::refresh() {
    m_folders->refresh();
    const OutputFolderPreferences::Status status = m_folders->status();
    QString state;
    switch (status.kind) {
    case OutputFolderPreferences::Status::Kind::selected:
        state = L10n::outputFolderSelected(status.path);
        break;
    case OutputFolderPreferences::Status::Kind::unavailable:
        state = failureText(status.failure);
        break;
    case OutputFolderPreferences::Status::Kind::notSelected:
        state = L10n::outputFolderNotSelected();
        break;
    }
    m_statusText = state;
    if (m_failure)
        m_statusText += u'\n' + failureText(*m_failure);
    elideStatus();
    m_status->setAccessibleDescription(m_statusText);
    m_status->setToolTip(m_statusText);
    m_reset->setEnabled(m_folders->hasSelection() && !m_picker);
}

void SettingsOutputFolderRow::elideStatus() {
    QStringList lines;
    for (const QString& line : m_statusText.split(u'\n'))
        lines.append(m_status->fontMetrics().elidedText(line, Qt::ElideMiddle, m_status->width()));
    m_status->setText(lines.join(u'\n'));
}

bool SettingsOutputFolderRow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_status && event->type() == QEvent::Resize)
        elideStatus();
    return QObject::eventFilter(watched, event);
}

void SettingsOutputFolderRow::choose(QWidget* window) {
    if (m_picker || !window)
        return;
    auto* dialog = new QFileDialog(window, L10n::outputFolderTitle());
    dialog->setObjectName(QStringLiteral("settings.outputFolder.panel"));
    dialog->setAccessibleDescription(L10n::outputFolderHelp());
    dialog->setFileMode(QFileDialog::Directory);
    dialog->setOption(QFileDialog::ShowDirsOnly);
    dialog->setLabelText(QFileDialog::Accept, L10n::outputFolderChoose());
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // The lease keeps the current folder's grant while the dialog starts in it.
    std::shared_ptr<OutputFolderPreferences::Lease> lease = m_folders->acquire();
    if (lease)
        dialog->setDirectory(lease->directoryPath());
    m_picker = dialog;
    m_reset->setEnabled(false);
    connect(dialog, &QFileDialog::finished, this, [this, dialog, lease](int result) {
        const QList<QUrl> urls = dialog->selectedUrls();
        chosen(result == QDialog::Accepted && !urls.isEmpty() ? std::optional(urls.first())
                                                              : std::nullopt);
        if (lease)
            lease->release();
    });
    dialog->open();
}

void SettingsOutputFolderRow::chosen(const std::optional<QUrl>& folder) {
    m_picker = nullptr;
    if (folder) {
        const auto selected = m_folders->select(*folder);
        m_failure = selected ? std::nullopt : std::optional(selected.error());
    }
    refresh();
}

void SettingsOutputFolderRow::clear() {
    if (m_picker)
        return;
    m_failure = m_folders->clear() ? std::nullopt : std::optional(Failure::saveFailed);
    refresh();
}

} // namespace vistrel
