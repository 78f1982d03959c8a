// The commands that act on what the key window shows: one Copy, Save and Close for windows of
// every kind, and the commands over all open shots.

#include "App/Shell/AppDelegate.h"

#include "App/Kit/Panels/WindowCommands.h"

#include "VistrelKit/Localisation/L10n.h"

#include <QAction>
#include <QApplication>
#include <QWidget>

namespace vistrel {

namespace {

using ShotCommand = ShellShotWorkspace::ShotCommand;
using Command = WindowCommands::Command;

QWidget* keyWindow() {
    return QApplication::activeWindow();
}

WindowCommands* windowCommands(QWidget* window) {
    return dynamic_cast<WindowCommands*>(window);
}

// Lets the key window take the command; false when it leaves it to others.
bool performInWindow(QWidget* window, Command command) {
    WindowCommands* commands = windowCommands(window);
    if (!commands || !commands->enables(command))
        return false;
    if (*commands->enables(command))
        commands->perform(command);
    return true;
}

} // namespace

void AppDelegate::copyActive() {
    QWidget* window = keyWindow();
    if (performInWindow(window, Command::copy))
        return;
    m_workspace->runShotCommand(window, ShotCommand::copy);
}

void AppDelegate::copyAndCloseActive() {
    m_workspace->runShotCommand(keyWindow(), ShotCommand::copyAndClose);
}

void AppDelegate::extractActiveText() {
    m_workspace->runShotCommand(keyWindow(), ShotCommand::extractText);
}

void AppDelegate::exportActive() {
    m_workspace->runShotCommand(keyWindow(), ShotCommand::exportImage);
}

void AppDelegate::saveActive() {
    saveKeyWindow(false);
}

void AppDelegate::saveAsActive() {
    saveKeyWindow(true);
}

void AppDelegate::saveKeyWindow(bool choosingDestination) {
    QWidget* window = keyWindow();
    if (performInWindow(window, choosingDestination ? Command::saveAs : Command::save))
        return;
    if (m_clips && m_clips->isClipWindow(window)) {
        m_clips->save(window, choosingDestination);
        return;
    }
    m_workspace->runShotCommand(window,
                                choosingDestination ? ShotCommand::saveAs : ShotCommand::save);
}

void AppDelegate::closeActive() {
    QWidget* window = keyWindow();
    if (performInWindow(window, Command::close))
        return;
    if (m_workspace->runShotCommand(window, ShotCommand::close))
        return;
    if (m_clips && m_clips->isClipWindow(window)) {
        m_clips->requestClose(window);
        return;
    }
    if (window)
        window->close();
}

void AppDelegate::activateClip(const QVariant& item) {
    if (m_clips && item.canConvert<QUuid>())
        m_clips->show(item.toUuid());
}

void AppDelegate::activateShot(const QVariant& item) {
    m_workspace->restoreReferences();
    if (item.metaType() == QMetaType::fromType<QUuid>())
        m_workspace->activate(item.toUuid());
}

void AppDelegate::toggleReferenceVisibility() {
    if (m_workspace->referencesAreHidden())
        m_workspace->restoreReferences();
    else
        m_workspace->hideReferences();
}

void AppDelegate::recoverPinInteraction() {
    m_workspace->recoverPinInteraction();
}

void AppDelegate::nextShot() {
    m_workspace->cycleShot(false);
}

void AppDelegate::previousShot() {
    m_workspace->cycleShot(true);
}

std::optional<bool> AppDelegate::validateActiveWindowItem(QAction& action) {
    const QString name = action.objectName();
    QWidget* window = keyWindow();
    WindowCommands* commands = windowCommands(window);
    const auto inWindow = [&](Command command) -> std::optional<bool> {
        return commands ? commands->enables(command) : std::nullopt;
    };
    const auto hasShot = [&](ShotCommand command) {
        return m_workspace && m_workspace->hasCommandShot(window, command);
    };
    const bool clipKey = m_clips && m_clips->isClipWindow(window);

    if (name == u"copyActive")
        return inWindow(Command::copy).value_or(hasShot(ShotCommand::copy));
    if (name == u"copyAndCloseActive") {
        const QWidget* focus = QApplication::focusWidget();
        const bool editingText = focus && focus->testAttribute(Qt::WA_InputMethodEnabled);
        return hasShot(ShotCommand::copyAndClose) && !editingText;
    }
    if (name == u"extractActiveText")
        return hasShot(ShotCommand::extractText);
    if (name == u"exportActive")
        return hasShot(ShotCommand::exportImage);
    if (name == u"saveActive" || name == u"saveAsActive") {
        const bool saveAs = name == u"saveAsActive";
        const Command command = saveAs ? Command::saveAs : Command::save;
        if (const auto enabled = inWindow(command)) {
            const QString title = commands->title(command);
            if (!title.isEmpty())
                action.setText(title);
            return *enabled;
        }
        if (clipKey)
            action.setText(saveAs ? L10n::clipSaveAs() : L10n::clipSave());
        else
            action.setText(saveAs ? L10n::saveImageAs() : L10n::saveImage());
        return clipKey || hasShot(saveAs ? ShotCommand::saveAs : ShotCommand::save);
    }
    if (name == u"closeActive") {
        const bool shot = hasShot(ShotCommand::close);
        action.setText(shot || clipKey ? L10n::closeShot() : L10n::closeWindow());
        return shot || (window && !(window->windowFlags() & Qt::FramelessWindowHint));
    }
    if (name == u"nextShot" || name == u"previousShot") {
        const std::size_t clips = m_clips ? m_clips->openClips().size() : 0;
        return m_workspace && m_workspace->orderedShots().size() + clips > 1;
    }
    if (name == u"toggleReferenceVisibility") {
        action.setText(m_workspace && m_workspace->referencesAreHidden() ? L10n::pinRestoreAll()
                                                                         : L10n::pinHideAll());
        return m_workspace != nullptr;
    }
    if (name == u"recoverPinInteraction")
        return m_workspace != nullptr;
    if (name == u"activateClip:")
        return m_clips != nullptr;
    return std::nullopt;
}

} // namespace vistrel
