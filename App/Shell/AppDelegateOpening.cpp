// Opening files, images and addresses, from the command line, a second launch or the menus.

#include "App/Shell/AppDelegate.h"

#include "App/Kit/Panels/SavePanelFolder.h"
#include "App/Shell/ShellAlert.h"

#include "VistrelKit/Localisation/L10n.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QLocale>
#include <QMessageBox>
#include <QScreen>
#include <QWidget>

namespace vistrel {

namespace {

constexpr int maximumPendingAutomationURLs = 16;

} // namespace

void AppDelegate::openItems(const QStringList& items) {
    QList<QUrl> urls;
    for (const QString& item : items) {
        const QUrl given(item);
        if (given.isLocalFile())
            urls.append(given);
        else if (CommandLine::isAddress(item))
            openAutomationAddress(item);
        else
            urls.append(QUrl::fromLocalFile(QFileInfo(item).absoluteFilePath()));
    }
    openURLs(urls);
}

void AppDelegate::openURLs(const QList<QUrl>& urls) {
    QStringList files;
    for (const QUrl& url : urls) {
        if (url.isLocalFile()) {
            if (m_launched)
                files.append(url.toLocalFile());
            else
                m_pendingOpenFiles.append(url.toLocalFile());
            continue;
        }
        openAutomationAddress(url.toString(QUrl::FullyEncoded));
    }
    importFiles(files);
}

void AppDelegate::openAutomationAddress(const QString& address) {
    if (!m_launched) {
        if (m_pendingAutomationURLs.size() < maximumPendingAutomationURLs)
            m_pendingAutomationURLs.append(address);
        return;
    }
    dispatchAutomation(address);
}

void AppDelegate::importFiles(const QStringList& paths) {
    QStringList missing;
    for (const QString& path : paths) {
        // A dangling link is missing too.
        if (QFileInfo::exists(path))
            importImage(QUrl::fromLocalFile(path), std::nullopt, nullptr);
        else
            missing.append(QFileInfo(path).fileName());
    }
    if (missing.isEmpty() || m_terminating)
        return;
    // One alert for the whole request, however many paths it named: the first few names and
    // how many there were.
    constexpr qsizetype namesShown = 3;
    QString names = QLocale().createSeparatedList(missing.mid(0, namesShown));
    if (missing.size() > namesShown)
        names += QStringLiteral(" … (%1)").arg(QLocale().toString(missing.size()));
    showImportError(L10n::unreadableImage(), nullptr, std::nullopt, names);
}

bool AppDelegate::openFiles(const QStringList& paths) {
    if (m_terminating)
        return false;
    QList<QUrl> urls;
    for (const QString& path : paths)
        urls.append(QUrl::fromLocalFile(path));
    openURLs(urls);
    return true;
}

void AppDelegate::importImage(const QUrl& url, std::optional<QPointF> point, QWidget* parent) {
    if (m_terminating || !m_workspace)
        return;
    // Guide and project packages open as what they are.
    const QString suffix = QFileInfo(url.path()).suffix().toLower();
    if (url.isLocalFile() && suffix == u"captureguide") {
        importGuide(url.toLocalFile());
        return;
    }
    if (url.isLocalFile() && suffix == u"vistrel") {
        importProject(url.toLocalFile());
        return;
    }
    if (!point) {
        if (QScreen* screen = sampleScreen())
            point = QRectF(screen->availableGeometry()).center();
    }
    QPointer<AppDelegate> self(this);
    QPointer<QWidget> guardedParent(parent);
    m_imageImports.load(url, [self, guardedParent, url, point](ImageFileImportResult result) {
        return completeImport(self, guardedParent, url, point, std::move(result));
    });
}

Task<void> AppDelegate::completeImport(QPointer<AppDelegate> self, QPointer<QWidget> parent,
                                       QUrl url, std::optional<QPointF> point,
                                       ImageFileImportResult result) {
    if (!self || self->m_terminating)
        co_return;
    switch (result.kind()) {
    case ImageFileImportResult::Kind::cancelled:
        co_return;
    case ImageFileImportResult::Kind::failed:
        self->showImportError(result.message(), parent, point);
        co_return;
    case ImageFileImportResult::Kind::imported:
        break;
    }
    const QString title = QFileInfo(url.path()).completeBaseName();
    if (self->m_setupWindow)
        self->m_setupWindow->hide();
    ShellShotWorkspace::Presentation presentation;
    presentation.center = point;
    presentation.origin = ShellShotWorkspace::Origin::openedImage;
    const std::shared_ptr<ShellShotWorkspace> workspace = self->m_workspace;
    const TaskHandle<bool> checkpoint =
        workspace->present(std::make_unique<DocumentSession>(result.asset(), title), presentation);
    const bool stored = co_await checkpoint.value();
    // After a failed store no further file of the batch is opened.
    if (!stored && self)
        self->m_imageImports.cancelPending();
}

void AppDelegate::showImportError(const QString& message, QWidget* parent,
                                  std::optional<QPointF> point, const QString& detail) {
    QMessageBox alert(parent && parent->isVisible() ? parent : nullptr);
    prepareAlert(alert, QMessageBox::Warning, message, detail);
    alert.setObjectName(QStringLiteral("importError"));
    alert.addButton(L10n::ok(), QMessageBox::AcceptRole);
    if (!alert.parentWidget() && point) {
        if (QScreen* screen = QGuiApplication::screenAt(point->toPoint())) {
            alert.adjustSize();
            QRect frame = alert.frameGeometry();
            frame.moveCenter(screen->availableGeometry().center());
            alert.move(frame.topLeft());
        }
    }
    runWorkAlert(alert);
}

void AppDelegate::openImage() {
    if (m_terminating)
        return;
    // A tray application often has no active window, and a panel parented to a hidden or
    // inactive one may never show: the panel stands alone, raised and focused, and the window
    // that was active only tells where the shot and an error go.
    QWidget* origin = QApplication::activeWindow();
    if (!origin)
        origin = m_setupWindow;
    QScreen* screen = origin ? origin->screen() : sampleScreen();
    std::optional<QPointF> point;
    if (screen)
        point = QRectF(screen->availableGeometry()).center();
    QPointer<AppDelegate> self(this);
    QPointer<QWidget> guardedOrigin(origin);
    auto* dialog = new QFileDialog(nullptr, {}, SavePanelFolder::orDefault({}));
    dialog->setObjectName(QStringLiteral("openImage"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setMimeTypeFilters({"image/png", "image/jpeg", "image/tiff"});
    connect(dialog, &QFileDialog::fileSelected, this,
            [self, guardedOrigin, point](const QString& path) {
                if (self)
                    self->importImage(QUrl::fromLocalFile(path), point, guardedOrigin);
            });
    if (screen) {
        dialog->adjustSize();
        QRect frame(QPoint(), dialog->size().boundedTo(screen->availableGeometry().size()));
        frame.moveCenter(screen->availableGeometry().center());
        dialog->setGeometry(frame);
    }
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
}

} // namespace vistrel
