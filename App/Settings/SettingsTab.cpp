#include "App/Settings/SettingsTab.h"

#include "VistrelKit/Localisation/L10n.h"

namespace vistrel::SettingsTabs {

namespace {

struct TabFacts {
    const char* rawValue;
    const QString& (*label)();
    const char* symbol;
    int height;
};

TabFacts facts(SettingsTab tab) {
    switch (tab) {
    case SettingsTab::general:
        break;
    case SettingsTab::shortcuts:
        return {"shortcuts", &L10n::settingsTabShortcuts, "command", 690};
    case SettingsTab::capture:
        return {"capture", &L10n::settingsTabCapture, "viewfinder", 495};
    case SettingsTab::recording:
        return {"recording", &L10n::settingsTabRecording, "record.circle", 260};
    case SettingsTab::advanced:
        return {"advanced", &L10n::settingsTabAdvanced, "slider.horizontal.3", 430};
    }
    return {"general", &L10n::settingsTabGeneral, "gearshape", 470};
}

} // namespace

QString rawValue(SettingsTab tab) {
    return QString::fromLatin1(facts(tab).rawValue);
}

std::optional<SettingsTab> tab(const QString& rawValue) {
    for (const SettingsTab candidate : all) {
        if (SettingsTabs::rawValue(candidate) == rawValue)
            return candidate;
    }
    return std::nullopt;
}

QString identifier(SettingsTab tab) {
    return QStringLiteral("settings.") + rawValue(tab);
}

int index(SettingsTab tab) {
    return int(tab);
}

QString label(SettingsTab tab) {
    return facts(tab).label();
}

QString symbol(SettingsTab tab) {
    return QString::fromLatin1(facts(tab).symbol);
}

int contentHeight(SettingsTab tab) {
    return facts(tab).height;
}

} // namespace vistrel::SettingsTabs
