#include "VistrelKit/Shortcuts/StatusMenuAttention.h"

#include <gtest/gtest.h>

namespace vistrel {
namespace {

TEST(StatusMenuAttention, AMissingPermissionWinsOverTheShortcut) {
    using Kind = StatusMenuAttention::Kind;
    const struct {
        bool permission;
        bool shortcutNeedsAttention;
        std::optional<StatusMenuAttention> attention;
    } cases[] = {
        {false, true, StatusMenuAttention{Kind::permission}},
        {false, false, StatusMenuAttention{Kind::permission}},
        {true, true, StatusMenuAttention{Kind::shortcut}},
        {true, false, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.permission << c.shortcutNeedsAttention);
        EXPECT_EQ(StatusMenuAttention::derive(c.permission, c.shortcutNeedsAttention), c.attention);
    }
}

} // namespace
} // namespace vistrel
