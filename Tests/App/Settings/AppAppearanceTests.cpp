#include "App/Settings/AppAppearance.h"

#include "App/Kit/Chrome/ChromeEnvironment.h"

#include "VistrelKit/Foundation/UserDefaults.h"

#include <gtest/gtest.h>

namespace vistrel {
namespace {

// The look is the process's: each test leaves it following the desktop, light.
struct KeepsLook {
    ~KeepsLook() {
        ChromeEnvironment::shared().forceAppearance(std::nullopt);
        ChromeEnvironment::shared().setAppearance(Appearance::light);
    }
};

TEST(AppAppearance, OnlyTheThreeExactNamesAreRead) {
    const struct {
        std::optional<UserDefaultsValue> stored;
        AppAppearance::Choice choice;
    } cases[] = {
        {std::nullopt, AppAppearance::Choice::system},
        {QStringLiteral(""), AppAppearance::Choice::system},
        {QStringLiteral("light"), AppAppearance::Choice::light},
        {QStringLiteral("dark"), AppAppearance::Choice::dark},
        {QStringLiteral("Dark"), AppAppearance::Choice::system},
        {QStringLiteral("system"), AppAppearance::Choice::system},
        {true, AppAppearance::Choice::system},
    };
    for (const auto& c : cases) {
        const std::unique_ptr<UserDefaults> defaults = UserDefaults::inMemory();
        if (c.stored) {
            ASSERT_TRUE(defaults->set(AppAppearance::key, *c.stored));
        }
        EXPECT_EQ(AppAppearance::selected(*defaults), c.choice);
        // Reading never rewrites what is stored.
        EXPECT_EQ(defaults->value(AppAppearance::key), c.stored);
    }
}

TEST(AppAppearance, AForcedLookHoldsUntilTheSystemIsChosenAgain) {
    KeepsLook keeps;
    ChromeEnvironment& environment = ChromeEnvironment::shared();
    const std::unique_ptr<UserDefaults> defaults = UserDefaults::inMemory();
    AppAppearance::apply(AppAppearance::selected(*defaults), environment);
    EXPECT_EQ(environment.forcedAppearance(), std::nullopt);
    EXPECT_EQ(environment.appearance(), Appearance::light);

    AppAppearance::select(AppAppearance::Choice::dark, *defaults, environment);
    EXPECT_EQ(defaults->string(AppAppearance::key), "dark");
    EXPECT_EQ(environment.appearance(), Appearance::dark);

    AppAppearance::select(AppAppearance::Choice::system, *defaults, environment);
    EXPECT_EQ(defaults->string(AppAppearance::key), "system");
    EXPECT_EQ(environment.forcedAppearance(), std::nullopt);
    EXPECT_EQ(environment.appearance(), Appearance::light);

    AppAppearance::select(AppAppearance::Choice::light, *defaults, environment);
    EXPECT_EQ(environment.forcedAppearance(), Appearance::light);
}

} // namespace
} // namespace vistrel
