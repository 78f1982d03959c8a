#pragma once

#include "App/Kit/Chrome/ChromeEnvironment.h"

#include <gtest/gtest.h>

namespace vistrel {

// Every kit test starts from the light appearance with no accessibility options, and leaves
// the shared environment as it found it.
class KitTest : public testing::Test {
protected:
    void SetUp() override { reset(); }
    void TearDown() override { reset(); }

    static void setOptions(AccessibilityDisplayOptions options) {
        ChromeEnvironment::shared().setOptions(options);
    }

private:
    static void reset() {
        ChromeEnvironment& environment = ChromeEnvironment::shared();
        environment.setAppearance(Appearance::light);
        environment.setOptions({});
        environment.setInterfaceProhibited(false);
        environment.setComposites(std::nullopt);
    }
};

inline double alphaOf(const QColor& color) {
    return color.alphaF();
}

} // namespace vistrel
