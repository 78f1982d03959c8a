#include "App/Kit/Chrome/ChromeEnvironment.h"
#include "App/Shell/ActivationPolicy.h"

#include <gtest/gtest.h>

namespace vistrel {
namespace {

using Kind = ActivationPolicy::Kind;

// A hidden run animates and announces nothing: the kit learns it from the policy.
TEST(ActivationPolicyTests, TheProhibitedPolicyProhibitsTheInterface) {
    ActivationPolicy& policy = ActivationPolicy::shared();
    const struct {
        Kind kind;
        bool prohibited;
    } cases[] = {{Kind::prohibited, true},
                 {Kind::accessory, false},
                 {Kind::prohibited, true},
                 {Kind::regular, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.kind));
        ASSERT_TRUE(policy.set(c.kind));
        EXPECT_EQ(ChromeEnvironment::shared().isInterfaceProhibited(), c.prohibited);
    }
}

} // namespace
} // namespace vistrel
