#include "VistrelKit/Library/RetentionChoice.h"

#include "VistrelKit/Foundation/UserDefaults.h"

#include <gtest/gtest.h>

namespace vistrel {
namespace {

// The settings window shows and the storage pass applies the same reading of the key.
TEST(RetentionChoice, EveryStoredValueMapsToOneChoiceAndItsAgeLimit) {
    const struct {
        const char* name;
        std::optional<UserDefaultsValue> stored;
        RetentionChoice choice;
        std::optional<int> days;
    } cases[] = {
        {"unset", std::nullopt, RetentionChoice::sevenDays, 7},
        {"0", qint64(0), RetentionChoice::sevenDays, 7},
        {"1", qint64(1), RetentionChoice::thirtyDays, 30},
        {"2", qint64(2), RetentionChoice::never, std::nullopt},
        // Shown as "Never": the pass must not expire them after 7 days.
        {"5", qint64(5), RetentionChoice::never, std::nullopt},
        {"-1", qint64(-1), RetentionChoice::never, std::nullopt},
        {"a text", QStringLiteral("1"), RetentionChoice::sevenDays, 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<UserDefaults> defaults = UserDefaults::inMemory();
        if (c.stored) {
            ASSERT_TRUE(defaults->set(Retention::key, *c.stored));
        }
        const RetentionChoice choice = Retention::stored(*defaults);
        EXPECT_EQ(choice, c.choice);
        EXPECT_EQ(Retention::ageLimitDays(choice), c.days);
    }
}

TEST(RetentionChoice, TheStoredValueOfEachChoiceReadsBackAsIt) {
    for (const RetentionChoice choice :
         {RetentionChoice::sevenDays, RetentionChoice::thirtyDays, RetentionChoice::never})
        EXPECT_EQ(Retention::choice(Retention::storedValue(choice)), choice);
}

} // namespace
} // namespace vistrel
