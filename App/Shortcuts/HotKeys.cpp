#include "App/Shortcuts/HotKeys.h"

#include "App/Shell/ProcessLog.h"
#include "App/Shortcuts/ShortcutRecovery.h"
#include "Platform/HotKeys/SystemShortcutReader.h"
#include "Platform/HotKeys/XcbShortcutRegistry.h"

#include "VistrelKit/Foundation/UserDefaults.h"
#include "VistrelKit/Values/JsonCoding.h"

#include <QDateTime>

namespace vistrel {

namespace {

const std::set<CaptureShortcutCommand>& everyCommand() {
    static const std::set<CaptureShortcutCommand> commands = [] {
        const auto cases = allCases<CaptureShortcutCommand>();
        return std::set<CaptureShortcutCommand>(cases.begin(), cases.end());
    }();
    return commands;
}

const QString replacementModeKey = QStringLiteral("captureReplacementMode");
const QString replaceDisplayKey = QStringLiteral("captureReplaceDisplay");
const QString replaceRegionKey = QStringLiteral("captureReplaceRegion");
const QString shortcutIDKey = QStringLiteral("captureShortcutID");
const QString shortcutChoiceKey = QStringLiteral("shortcutChoice");
const QString migratedKey = QStringLiteral("captureShortcutMigratedV2");

} // namespace

struct HotKeys::Production {
    XcbShortcutRegistry registry;
    DesktopShortcutReader reader;
};

const std::array<HotKeys::Alternative, 2>& HotKeys::shortcuts() {
    static const std::array<Alternative, 2> rows{
        Alternative{ShortcutProfile::choiceIDs().at(0), ShortcutChord::coexist},
        Alternative{ShortcutProfile::choiceIDs().at(1), ShortcutChord::legacyCoexist}};
    return rows;
}

QStringList HotKeys::shortcutNames() {
    return {shortcuts()[0].title(), shortcuts()[1].title()};
}

HotKeys::HotKeys(const ShortcutProfile& profile, ShortcutRegistry& registry,
                 SnapshotProvider snapshotProvider, ObservationRecorder observationRecorder,
                 CommandAction commandAction)
    : m_coordinator(registry)
    , m_commandAction(std::move(commandAction))
    , m_snapshotProvider(std::move(snapshotProvider))
    , m_observationRecorder(std::move(observationRecorder)) {
    // One reading, recorded before anything is registered.
    m_lastSnapshot = m_snapshotProvider();
    m_observationRecorder(m_lastSnapshot);
    for (const ShortcutBinding& binding : profile.bindings) {
        // The alternative chord first on its own, so it works even when the rest cannot.
        if (binding.id == QStringLiteral("coexist.region")) {
            m_coordinator.reconcile({{binding}}, m_lastSnapshot, everyCommand(), false);
            break;
        }
    }
    commit(profile, m_lastSnapshot);
}

HotKeys::HotKeys(std::unique_ptr<Production> production, const ShortcutProfile& profile,
                 ShortcutRecovery& recovery, CommandAction commandAction)
    : HotKeys(
          profile, production->registry,
          [reader = &production->reader] { return reader->snapshot(); },
          [&recovery](const SystemShortcutSnapshot& snapshot) {
              recovery.record(snapshot, QDateTime::currentDateTimeUtc());
          },
          std::move(commandAction)) {
    m_production = std::move(production);
    m_production->registry.received = [this](std::uint32_t token) {
        receiveRegisteredEvent(token);
    };
}

std::unique_ptr<HotKeys> HotKeys::make(const ShortcutProfile& profile, ShortcutRecovery& recovery,
                                       CommandAction commandAction) {
    return std::unique_ptr<HotKeys>(
        new HotKeys(std::make_unique<Production>(), profile, recovery, std::move(commandAction)));
}

HotKeys::~HotKeys() {
    if (m_production)
        m_production->registry.received = nullptr;
}

SystemShortcutSnapshot HotKeys::snapshotByRule() {
    // Inside a delivery nothing is read from the desktop and nothing recorded.
    if (!m_deliveringEvent) {
        m_lastSnapshot = m_snapshotProvider();
        m_observationRecorder(m_lastSnapshot);
    }
    return m_lastSnapshot;
}

std::vector<ShortcutBindingStatus> HotKeys::statuses() {
    return m_coordinator.statuses(snapshotByRule());
}

ShortcutRegistrationCoordinator::ReconcileResult
HotKeys::reconcile(const ShortcutProfile& profile) {
    const SystemShortcutSnapshot snapshot = snapshotByRule();
    return commit(profile, snapshot);
}

ShortcutRegistrationCoordinator::ReconcileResult
HotKeys::commit(const ShortcutProfile& profile, const SystemShortcutSnapshot& snapshot) {
    auto result = m_coordinator.reconcile(profile, snapshot, everyCommand(), true);
    m_lastReconcileResult = result;
    m_lastApplyResult = result.applyResult;
    m_log.notice(QStringLiteral("HotKeyReconciled requested=%1 active=%2 applied=%3 blocked=%4 "
                                "cleanupFailures=%5")
                     .arg(profile.bindings.size())
                     .arg(result.effectiveProfile.bindings.size())
                     .arg(result.applyResult.applied ? 1 : 0)
                     .arg(result.blockedBindings.size())
                     .arg(result.cleanupFailures.size())
                     .toStdString());
    if (!result.applyResult.applied)
        processLog(QStringLiteral("Vistrel: shortcut change failed; safe previous registrations "
                                  "retained."));
    if (!result.cleanupFailures.empty())
        processLog(QStringLiteral("Vistrel: shortcut cleanup incomplete; discarded tokens cannot "
                                  "route."));
    return result;
}

void HotKeys::receiveRegisteredEvent(std::uint32_t token) {
    const auto command = m_coordinator.receive(token);
    if (!command) {
        m_log.notice(QStringLiteral("HotKeyRouteRejected token=%1").arg(token).toStdString());
        return;
    }
    m_log.notice(QStringLiteral("HotKeyRouteReceived token=%1").arg(token).toStdString());
    const bool wasDelivering = m_deliveringEvent;
    m_deliveringEvent = true;
    if (eventReceived)
        eventReceived();
    if (m_coordinator.canRoute(token, *command)) {
        m_log.notice(QStringLiteral("HotKeyCommandDispatch token=%1").arg(token).toStdString());
        m_commandAction(*command);
    } else {
        m_log.notice(QStringLiteral("HotKeyRouteRevoked token=%1").arg(token).toStdString());
    }
    m_deliveringEvent = wasDelivering;
}

bool HotKeys::replacementEnabled(const UserDefaults& defaults) {
    if (defaults.value(replacementModeKey))
        return defaults.boolValue(replacementModeKey).value_or(false);
    return defaults.boolValue(replaceDisplayKey).value_or(false) ||
           defaults.boolValue(replaceRegionKey).value_or(false);
}

int HotKeys::selectedIndex(UserDefaults& defaults) {
    const std::optional<QString> id = defaults.string(shortcutIDKey);
    const std::optional<qint64> legacy = defaults.integer(shortcutChoiceKey);
    const bool migrated = defaults.boolValue(migratedKey).value_or(false);
    const int index = ShortcutProfile::resolvedLegacyIndex(
        id, legacy ? std::optional<int>(int(*legacy)) : std::nullopt, migrated);
    if (migrated && id == shortcuts()[index].identifier)
        return index;
    select(defaults, index);
    return index;
}

ShortcutProfile HotKeys::selectedProfile(UserDefaults& defaults) {
    return ShortcutProfile::migrated(defaults.boolValue(replacementModeKey),
                                     defaults.boolValue(replaceDisplayKey).value_or(false),
                                     defaults.boolValue(replaceRegionKey).value_or(false),
                                     shortcuts()[selectedIndex(defaults)].chord);
}

void HotKeys::select(UserDefaults& defaults, int index) {
    if (index != 0 && index != 1)
        return;
    (void)defaults.set(migratedKey, true);
    (void)defaults.set(shortcutIDKey, shortcuts()[index].identifier);
}

} // namespace vistrel
