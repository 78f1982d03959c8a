#include "App/Settings/AppAppearance.h"

#include "App/Kit/Chrome/ChromeEnvironment.h"

#include "VistrelKit/Foundation/UserDefaults.h"

namespace vistrel::AppAppearance {

QString rawValue(Choice choice) {
    switch (choice) {
    case Choice::system:
        break;
    case Choice::light:
        return QStringLiteral("light");
    case Choice::dark:
        return QStringLiteral("dark");
    }
    return QStringLiteral("system");
}

std::optional<Choice> choice(const QString& rawValue) {
    for (const Choice candidate : allChoices) {
        if (AppAppearance::rawValue(candidate) == rawValue)
            return candidate;
    }
    return std::nullopt;
}

Choice selected(const UserDefaults& defaults) {
    return choice(defaults.string(key).value_or(QString())).value_or(Choice::system);
}

void apply(Choice choice, ChromeEnvironment& environment) {
    switch (choice) {
    case Choice::system:
        environment.forceAppearance(std::nullopt);
        return;
    case Choice::light:
        environment.forceAppearance(Appearance::light);
        return;
    case Choice::dark:
        environment.forceAppearance(Appearance::dark);
        return;
    }
}

void select(Choice choice, UserDefaults& defaults, ChromeEnvironment& environment) {
    (void)defaults.set(key, rawValue(choice));
    apply(choice, environment);
}

} // namespace vistrel::AppAppearance
