// The main menu, the tray icon's menu, their capture key equivalents and item validation.

#include "App/Shell/AppDelegate.h"

#include "App/Kit/Chrome/SystemColors.h"
#include "App/Kit/Pictures/SymbolImage.h"
#include "App/Shell/WindowShortcuts.h"
#include "App/Shortcuts/HotKeys.h"
#include "App/Shortcuts/RecordingStopShortcut.h"
#include "App/Updates/OmbrixUpdater.h"

#include "Platform/Desktop/ScreenRepaintWatch.h"

#include "VistrelKit/Foundation/UserDefaults.h"
#include "VistrelKit/Localisation/L10n.h"
#include "VistrelKit/Shortcuts/CaptureSetupState.h"
#include "VistrelKit/Shortcuts/StatusMenuAttention.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <algorithm>

namespace vistrel {

namespace {

const QString statusMenuID = QStringLiteral("status-menu");
const QString statusMoreID = QStringLiteral("status-more");
const QString editorObjectsID = QStringLiteral("editor-objects");
const QString openShotsID = QStringLiteral("open-shots");
const QString dynamicPrefix = QStringLiteral("status.dynamic.");

// Commands whose subsystem this build lacks: shown, never enabled.
const QStringList absentCommands{"copyAnnotation", "duplicateAnnotation"};

QMenu* menuWithID(const QString& title, const QString& id) {
    auto* menu = new QMenu(title);
    menu->setObjectName(id);
    return menu;
}

// A responder-chain item: shows its keys and passes them to the focused widget, which handles
// them itself (registering them would make the widget's own shortcut ambiguous).
QAction* addResponderItem(QMenu& menu, const QString& title, const QKeySequence& keys,
                          const char* name) {
    QAction* action =
        menu.addAction(title + QLatin1Char('\t') + keys.toString(QKeySequence::NativeText));
    action->setObjectName(QString::fromLatin1(name));
    QObject::connect(action, &QAction::triggered, action, [keys] {
        QWidget* focus = QApplication::focusWidget();
        if (!focus || keys.isEmpty())
            return;
        const QKeyCombination combination = keys[0];
        QKeyEvent press(QEvent::KeyPress, combination.key(), combination.keyboardModifiers());
        QApplication::sendEvent(focus, &press);
    });
    return action;
}

const ShortcutBinding* firstBinding(const std::vector<ShortcutBinding>& bindings,
                                    const std::function<bool(const ShortcutBinding&)>& matches) {
    const auto found = std::find_if(bindings.begin(), bindings.end(), matches);
    return found == bindings.end() ? nullptr : &*found;
}

void assignBinding(QAction& action, const ShortcutBinding* binding) {
    action.setShortcut(binding ? binding->chord.keySequence() : QKeySequence());
}

// The popup's rectangle in the display's pixels: Qt scales a screen about its top-left corner.
QRect nativeGeometry(const QWidget& popup) {
    const QPoint origin = popup.screen()->geometry().topLeft();
    const qreal scale = popup.devicePixelRatioF();
    const QRect logical = popup.geometry();
    return {origin + (logical.topLeft() - origin) * scale, logical.size() * scale};
}

} // namespace

QAction* AppDelegate::addCommand(QMenu& menu, const QString& title, void (AppDelegate::*command)(),
                                 const char* name, const QKeySequence& keys) {
    QAction* action = menu.addAction(title);
    action->setObjectName(QString::fromLatin1(name));
    action->setShortcut(keys);
    if (command)
        connect(action, &QAction::triggered, this, command);
    return action;
}

// A capture chosen in a menu starts once the screen the menu covered is drawn again, so that
// no grab shows the menu; chosen any other way (automation, a test) it starts at once.
QAction* AppDelegate::addCaptureCommand(QMenu& menu, const QString& title,
                                        void (AppDelegate::*command)(), const char* name,
                                        const QKeySequence& keys) {
    QAction* action = addCommand(menu, title, nullptr, name, keys);
    connect(&menu, &QMenu::aboutToHide, this, &AppDelegate::noteMenuClosing, Qt::UniqueConnection);
    connect(action, &QAction::triggered, this, [this, command] {
        if (!m_closingMenuArea) {
            (this->*command)();
            return;
        }
        auto* watch = new ScreenRepaintWatch(*m_closingMenuArea, this);
        connect(watch, &ScreenRepaintWatch::settled, this, [this, watch, command] {
            watch->deleteLater();
            (this->*command)();
        });
    });
    return action;
}

// A menu hides before it runs the chosen item, in the same turn of the event loop.
void AppDelegate::noteMenuClosing() {
    const QRect area = nativeGeometry(*qobject_cast<QMenu*>(sender()));
    m_closingMenuArea = m_closingMenuArea ? m_closingMenuArea->united(area) : area;
    QTimer::singleShot(0, this, [this] { m_closingMenuArea.reset(); });
}

std::unique_ptr<QMenu> AppDelegate::makeMainMenu() {
    auto root = std::make_unique<QMenu>();
    root->setObjectName(QStringLiteral("main-menu"));

    QMenu* application = root->addMenu(QCoreApplication::applicationName());
    addCommand(*application, L10n::aboutApp(), &AppDelegate::showAbout, "showAbout");
    addUpdateItem(*application);
    application->addSeparator();
    addCommand(*application, L10n::settingsMenu(), &AppDelegate::showSettings, "showSettings",
               QKeySequence(Qt::CTRL | Qt::Key_Comma));
    addCommand(*application, L10n::quitApp(), &AppDelegate::terminate, "terminate",
               QKeySequence(Qt::CTRL | Qt::Key_Q));

    QMenu* file = root->addMenu(L10n::fileMenu());
    addCommand(*file, L10n::guideNew(), &AppDelegate::createGuide, "createGuide");
    addCommand(*file, L10n::uiRecentGuides(), &AppDelegate::showGuideLibrary, "showGuideLibrary");
    addCommand(*file, L10n::guideOpen(), &AppDelegate::openGuide, "openGuide");
    addCommand(*file, L10n::projectOpen(), &AppDelegate::openProject, "openProject");
    addCommand(*file, L10n::projectSave(), &AppDelegate::saveProject, "saveProject");
    const HotKeys::Alternative& alternative =
        HotKeys::shortcuts()[std::size_t(HotKeys::selectedIndex(*m_defaults))];
    m_captureShortcutItem =
        addCaptureCommand(*file, L10n::captureRegion(), &AppDelegate::captureRegion,
                          "captureRegion", alternative.chord.keySequence());
    addCommand(*file, L10n::capturePaletteTitle(), &AppDelegate::showCapturePalette,
               "showCapturePalette");
    addCaptureCommand(*file, L10n::scrollCapture(), &AppDelegate::captureScroll, "captureScroll");
    addCaptureCommand(*file, L10n::clipTitle(), &AppDelegate::captureClip, "captureClip");
    addCommand(*file, L10n::clipStop(), &AppDelegate::stopClip, "stopClip");
    addCommand(*file, L10n::recentsMenu(), &AppDelegate::showRecent, "showRecent",
               QKeySequence(Qt::CTRL | Qt::Key_L));
    addCommand(*file, L10n::openImage(), &AppDelegate::openImage, "openImage",
               QKeySequence(Qt::CTRL | Qt::Key_O));
    addCommand(*file, L10n::compositionMenu(), &AppDelegate::combineImages, "combineImages");
    addCommand(*file, L10n::compositionOpenShots(), &AppDelegate::combineOpenShots,
               "combineOpenShots");
    addCommand(*file, L10n::saveImage(), &AppDelegate::saveActive, "saveActive",
               QKeySequence(Qt::CTRL | Qt::Key_S));
    addCommand(*file, L10n::saveImageAs(), &AppDelegate::saveAsActive, "saveAsActive",
               QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    addCommand(*file, L10n::exportImage(), &AppDelegate::exportActive, "exportActive");
    addCommand(*file, L10n::closeShot(), &AppDelegate::closeActive, "closeActive",
               QKeySequence(Qt::CTRL | Qt::Key_W));

    QMenu* edit = root->addMenu(L10n::editMenu());
    addResponderItem(*edit, L10n::undo(), QKeySequence(Qt::CTRL | Qt::Key_Z), "undo:");
    addResponderItem(*edit, L10n::redo(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), "redo:");
    edit->addSeparator();
    addResponderItem(*edit, L10n::copy(), QKeySequence(Qt::CTRL | Qt::Key_C), "copy:");
    addResponderItem(*edit, L10n::paste(), QKeySequence(Qt::CTRL | Qt::Key_V), "paste:");
    addResponderItem(*edit, L10n::cut(), QKeySequence(Qt::CTRL | Qt::Key_X), "cut:");
    addResponderItem(*edit, L10n::selectAll(), QKeySequence(Qt::CTRL | Qt::Key_A), "selectAll:");
    edit->addSeparator();
    addCommand(*edit, L10n::copyComposedImage(), &AppDelegate::copyActive, "copyActive");
    addCommand(*edit, L10n::extractText(), &AppDelegate::extractActiveText, "extractActiveText");
    addCommand(*edit, L10n::copyAndCloseShot(), &AppDelegate::copyAndCloseActive,
               "copyAndCloseActive", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
    addResponderItem(*edit, L10n::copyAnnotation(), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_C),
                     "copyAnnotation:");
    addResponderItem(*edit, L10n::duplicateAnnotation(), QKeySequence(Qt::CTRL | Qt::Key_D),
                     "duplicateAnnotation:");

    QMenu* objects = menuWithID(L10n::uiObjectActions(), editorObjectsID);
    objects->setParent(root.get(), objects->windowFlags());
    root->addMenu(objects);
    QMenu* shots = menuWithID(L10n::shotsMenu(), openShotsID);
    shots->setParent(root.get(), shots->windowFlags());
    root->addMenu(shots);
    addFeedbackItem(*root->addMenu(L10n::helpMenu()));

    connect(objects, &QMenu::aboutToShow, objects, [objects] {
        objects->clear();
        objects->addAction(L10n::uiNoSelection())->setEnabled(false);
    });
    connect(shots, &QMenu::aboutToShow, this, [this, shots] { fillOpenShotsMenu(*shots); });
    for (QMenu* menu : {application, file, edit}) {
        connect(menu, &QMenu::aboutToShow, this, [this, menu] {
            for (QAction* action : menu->actions())
                action->setEnabled(validateMenuItem(*action));
        });
    }
    return root;
}

void AppDelegate::fillOpenShotsMenu(QMenu& menu) {
    menu.clear();
    addCommand(menu, L10n::nextShot(), &AppDelegate::nextShot, "nextShot",
               QKeySequence(Qt::CTRL | Qt::Key_QuoteLeft));
    addCommand(menu, L10n::previousShot(), &AppDelegate::previousShot, "previousShot",
               QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_QuoteLeft));
    addCommand(menu, L10n::pinHideAll(), &AppDelegate::toggleReferenceVisibility,
               "toggleReferenceVisibility");
    addCommand(menu, L10n::pinRecoverInteraction(), &AppDelegate::recoverPinInteraction,
               "recoverPinInteraction");
    menu.addSeparator();
    const auto shots =
        m_workspace ? m_workspace->orderedShots() : std::vector<ShellShotWorkspace::OpenShot>{};
    const auto active = m_workspace ? m_workspace->activeID() : std::nullopt;
    int number = 0;
    for (const auto& shot : shots) {
        QAction* entry = menu.addAction(L10n::openShotEntry(++number, shot.title));
        entry->setObjectName(QStringLiteral("activateShot:"));
        entry->setData(shot.id);
        entry->setCheckable(true);
        entry->setChecked(active == shot.id);
        connect(entry, &QAction::triggered, this, [this, entry] { activateShot(entry->data()); });
    }
    const auto clips = m_clips ? m_clips->openClips() : std::vector<ShellClipWorkspace::OpenClip>{};
    for (const auto& clip : clips) {
        QAction* entry =
            menu.addAction(L10n::openShotEntry(++number, QStringLiteral("\u25B6 ") + clip.title));
        entry->setObjectName(QStringLiteral("activateClip:"));
        entry->setData(clip.id);
        connect(entry, &QAction::triggered, this, [this, entry] { activateClip(entry->data()); });
    }
    if (shots.empty() && clips.empty())
        menu.addAction(L10n::noOpenShots())->setEnabled(false);
    for (QAction* action : menu.actions()) {
        if (!action->objectName().isEmpty())
            action->setEnabled(validateMenuItem(*action));
    }
}

std::unique_ptr<QMenu> AppDelegate::makeStatusMenu() {
    auto menu = std::make_unique<QMenu>();
    menu->setObjectName(statusMenuID);
    m_captureMenuItem = addCaptureCommand(*menu, L10n::captureRegion(), &AppDelegate::captureRegion,
                                          "captureRegion");
    addCaptureCommand(*menu, L10n::captureWindow(), &AppDelegate::captureWindow, "captureWindow");
    addCaptureCommand(*menu, L10n::captureDisplay(), &AppDelegate::captureDisplay,
                      "captureDisplay");
    menu->addSeparator();
    addCaptureCommand(*menu, L10n::scrollCapture(), &AppDelegate::captureScroll, "captureScroll");
    addCaptureCommand(*menu, L10n::menuScreenRecording(), &AppDelegate::captureClip, "captureClip");
    addCaptureCommand(*menu, L10n::capturePrevious(), &AppDelegate::capturePrevious,
                      "capturePrevious");
    addCommand(*menu, L10n::menuCaptureTools(), &AppDelegate::showCapturePalette,
               "showCapturePalette");
    menu->addSeparator();
    addCommand(*menu, L10n::recentsMenu(), &AppDelegate::showRecent, "showRecent");
    addCommand(*menu, L10n::openImage(), &AppDelegate::openImage, "openImage",
               QKeySequence(Qt::CTRL | Qt::Key_O));
    QMenu* more = menuWithID(L10n::menuMore(), statusMoreID);
    more->setParent(menu.get(), more->windowFlags());
    addCommand(*more, L10n::compositionMenu(), &AppDelegate::combineImages, "combineImages");
    addCommand(*more, L10n::compositionOpenShots(), &AppDelegate::combineOpenShots,
               "combineOpenShots");
    more->addSeparator();
    addCommand(*more, L10n::guideNew(), &AppDelegate::createGuide, "createGuide");
    addCommand(*more, L10n::uiRecentGuides(), &AppDelegate::showGuideLibrary, "showGuideLibrary");
    addCommand(*more, L10n::guideOpen(), &AppDelegate::openGuide, "openGuide");
    addCommand(*more, L10n::projectOpen(), &AppDelegate::openProject, "openProject");
    more->addSeparator();
    addCommand(*more, L10n::pinHideAll(), &AppDelegate::toggleReferenceVisibility,
               "toggleReferenceVisibility");
    addCommand(*more, L10n::pinRecoverInteraction(), &AppDelegate::recoverPinInteraction,
               "recoverPinInteraction");
    menu->addMenu(more);
    menu->addSeparator();
    addCommand(*menu, L10n::settingsMenu(), &AppDelegate::showSettings, "showSettings",
               QKeySequence(Qt::CTRL | Qt::Key_Comma));
    addUpdateItem(*menu);
    addFeedbackItem(*menu);
    menu->addSeparator();
    addCommand(*menu, L10n::quitApp(), &AppDelegate::terminate, "terminate",
               QKeySequence(Qt::CTRL | Qt::Key_Q));

    QMenu* raw = menu.get();
    connect(raw, &QMenu::aboutToShow, this, [this, raw] {
        // Every opening reads the desktop's bindings afresh, so the attention line is current.
        registerShortcut();
        refreshStatusMenu(*raw);
    });
    connect(more, &QMenu::aboutToShow, this, [this, more] {
        for (QAction* action : more->actions())
            action->setEnabled(validateMenuItem(*action));
    });
    refreshStatusMenu(*raw);
    return menu;
}

void AppDelegate::refreshStatusMenu(QMenu& menu) {
    for (QAction* action : menu.actions()) {
        if (action->objectName().startsWith(dynamicPrefix)) {
            menu.removeAction(action);
            action->deleteLater();
        }
    }
    const CaptureReadinessPresentation readiness = menuReadiness();
    QAction* first = menu.actions().value(0);
    if (const auto attention = StatusMenuAttention::derive(!readiness.needsPermission,
                                                           readiness.needsShortcutAttention)) {
        const bool permission = attention->kind == StatusMenuAttention::Kind::permission;
        auto* item =
            new QAction(permission ? L10n::captureStatusPermission() : readiness.title, &menu);
        item->setObjectName(QStringLiteral("status.dynamic.attention"));
        if (const auto symbol = SymbolImage::named(QStringLiteral("exclamationmark.triangle.fill")))
            item->setIcon(symbol->icon(SystemColors::orange().resolved()));
        connect(item, &QAction::triggered, this,
                permission ? &AppDelegate::openCapturePermission
                           : &AppDelegate::showShortcutSettings);
        auto* separator = new QAction(&menu);
        separator->setSeparator(true);
        separator->setObjectName(QStringLiteral("status.dynamic.separator"));
        menu.insertAction(first, item);
        menu.insertAction(first, separator);
    }
    if (recordingMayBeActive()) {
        auto* stop = new QAction(L10n::menuStopRecording(), &menu);
        stop->setObjectName(QStringLiteral("status.dynamic.stop"));
        stop->setIcon(QIcon::fromTheme(QStringLiteral("media-playback-stop")));
        if (m_recordingStopShortcut && m_recordingStopShortcut->registered())
            stop->setShortcut(QKeySequence(Qt::META | Qt::CTRL | Qt::Key_Escape));
        connect(stop, &QAction::triggered, this, &AppDelegate::stopClip);
        QAction* first = menu.actions().value(0);
        menu.insertAction(first, stop);
        if (m_clips->recorder().panelUnmapped()) {
            ShellRecorder* recorder = &m_clips->recorder();
            auto* pause = new QAction(
                recorder->isPaused() ? L10n::recordingResume() : L10n::recordingPause(), &menu);
            pause->setObjectName(QStringLiteral("status.dynamic.pause"));
            connect(pause, &QAction::triggered, this, [recorder] { recorder->togglePause(); });
            menu.insertAction(first, pause);
            auto* cancel = new QAction(L10n::cancel(), &menu);
            cancel->setObjectName(QStringLiteral("status.dynamic.cancel"));
            connect(cancel, &QAction::triggered, this, [recorder] { recorder->cancelRecording(); });
            menu.insertAction(first, cancel);
        }
    }
    for (QAction* action : menu.actions()) {
        if (!action->objectName().startsWith(dynamicPrefix) && !action->isSeparator())
            action->setEnabled(validateMenuItem(*action));
    }
    updateCaptureMenuEquivalents(&menu);
}

CaptureReadinessPresentation AppDelegate::menuReadiness() {
    if (!m_capturePermission())
        return CaptureReadinessPresentation::permissionMissing();
    const bool replacement = HotKeys::replacementEnabled(*m_defaults);
    SystemShortcutSnapshot snapshot;
    std::vector<ShortcutBindingStatus> statuses;
    if (m_hotKeys) {
        snapshot = m_hotKeys->lastSnapshot();
        statuses = m_hotKeys->statuses();
    }
    const ShortcutChord coexist =
        HotKeys::shortcuts()[std::size_t(HotKeys::selectedIndex(*m_defaults))].chord;
    std::set<ShortcutChord> requested;
    for (const ShortcutBinding& binding : HotKeys::selectedProfile(*m_defaults).bindings)
        requested.insert(binding.chord);
    return CaptureReadinessPresentation::of(
        CaptureShortcutReadiness::derive(replacement, snapshot, statuses, coexist, requested));
}

void AppDelegate::updateCaptureMenuEquivalents(QMenu* menu) {
    std::vector<ShortcutBinding> bindings;
    if (m_hotKeys)
        bindings = m_hotKeys->coordinator().profile().bindings;
    const ShortcutBinding* region = firstBinding(
        bindings, [](const ShortcutBinding& b) { return b.chord == ShortcutChord::systemRegion; });
    if (!region)
        region = firstBinding(bindings, [](const ShortcutBinding& b) {
            return b.id == QStringLiteral("coexist.region");
        });
    auto withChord = [&](const ShortcutChord& chord) {
        return firstBinding(bindings, [&](const ShortcutBinding& b) { return b.chord == chord; });
    };
    if (m_captureShortcutItem)
        assignBinding(*m_captureShortcutItem, region);
    QMenu* target = menu ? menu : m_statusMenu.get();
    if (!target)
        return;
    for (QAction* action : target->actions()) {
        const QString name = action->objectName();
        if (name == u"captureRegion")
            assignBinding(*action, region);
        else if (name == u"captureDisplay")
            assignBinding(*action, withChord(ShortcutChord::systemDisplay));
        else if (name == u"showCapturePalette")
            assignBinding(*action, withChord(ShortcutChord::systemPalette));
    }
}

bool AppDelegate::validateMenuItem(QAction& action) {
    const QString name = action.objectName();
    if (absentCommands.contains(name))
        return false;
    if (name == u"updates.check")
        return updaterController() && updaterController()->canCheckForUpdates();
    if (const auto enabled = validateActiveWindowItem(action))
        return *enabled;
    const bool captureIdle =
        !m_terminating && !m_capture->isWorking() && !scrollCaptureBusy() && !recorderBusy();
    if (name == u"stopClip")
        return recordingMayBeActive();
    if (name == u"captureClip")
        return m_clips && !m_clips->hasUnresolvedSession() && captureIdle && m_workspace;
    if (name == u"captureScroll")
        return m_scrollCapture && captureIdle && m_workspace;
    if (name == u"showCapturePalette")
        return m_makeCapturePalette && captureIdle && m_workspace;
    if (name == u"captureRegion" || name == u"captureWindow" || name == u"captureDisplay" ||
        name == u"capturePrevious")
        return captureIdle && m_workspace;
    const std::size_t openShots = m_workspace ? m_workspace->orderedShots().size() : 0;
    if (name == u"createGuide")
        return m_makeGuides && !m_terminating && openShots >= 1 && openShots <= 64;
    if (name == u"showSettings")
        return m_makeSettings && !m_terminating && m_workspace;
    if (name == u"showRecent")
        return m_makeLibrary && !m_terminating && m_workspace;
    if (name == u"showGuideLibrary" || name == u"openGuide")
        return m_makeGuides && !m_terminating && m_workspace;
    if (name == u"openProject")
        return m_makeProjects && !m_terminating && m_workspace;
    if (name == u"saveProject")
        return !m_terminating &&
               (keyGuide() || (m_workspace && m_workspace->hasCommandShot(
                                                  QApplication::activeWindow(),
                                                  ShellShotWorkspace::ShotCommand::saveProject)));
    if (name == u"combineImages")
        return m_makeImageComposition && !m_terminating && m_workspace;
    if (name == u"combineOpenShots")
        return m_makeImageComposition && !m_terminating && openShots >= 2 && openShots <= 64;
    if (name == u"activateShot:")
        return m_workspace && m_workspace->isOpen(action.data().toUuid());
    return true;
}

void AppDelegate::installWindowShortcuts() {
    QList<QAction*> actions;
    const std::function<void(QMenu*)> collect = [&](QMenu* menu) {
        for (QAction* action : menu->actions()) {
            if (action->menu())
                collect(action->menu());
            else if (!action->shortcut().isEmpty())
                actions.append(action);
        }
    };
    collect(m_mainMenu.get());
    m_windowShortcuts = std::make_unique<WindowShortcuts>(actions);
}

} // namespace vistrel
