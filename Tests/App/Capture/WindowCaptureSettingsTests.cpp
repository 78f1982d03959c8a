#include "App/Capture/WindowCaptureSettings.h"

#include <gtest/gtest.h>

namespace vistrel {
namespace {

using Background = WindowCaptureOptions::Background;

TEST(WindowCaptureSettings, EveryOptionReachesTheCaptureConfiguration) {
    const struct {
        bool shadow, cursor, offscreen;
        Background background;
        QColor expectedBackground;
    } cases[] = {
        {true, false, false, Background::transparent, QColor::fromRgbF(0, 0, 0, 0)},
        {false, true, true, Background::white, QColor::fromRgbF(1, 1, 1, 1)},
        {true, true, false, Background::black, QColor::fromRgbF(0, 0, 0, 1)},
        {false, false, true, Background::transparent, QColor::fromRgbF(0, 0, 0, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << c.shadow << c.cursor << c.offscreen << int(c.background));
        WindowCaptureOptions options;
        options.includesShadow = c.shadow;
        options.includesCursor = c.cursor;
        options.capturesOffscreenPortion = c.offscreen;
        options.background = c.background;
        // A configuration that starts the other way round shows that every field is written.
        StreamConfiguration configuration;
        configuration.showsCursor = !c.cursor;
        configuration.ignoreShadowsSingleWindow = c.shadow;
        configuration.ignoreGlobalClipSingleWindow = !c.offscreen;
        configuration.backgroundColor = Qt::red;
        WindowCaptureSettings::configure(configuration, options);
        EXPECT_EQ(configuration.showsCursor, c.cursor);
        EXPECT_EQ(configuration.ignoreShadowsSingleWindow, !c.shadow);
        EXPECT_EQ(configuration.ignoreGlobalClipSingleWindow, c.offscreen);
        EXPECT_EQ(configuration.backgroundColor, c.expectedBackground);
    }
}

TEST(WindowCaptureSettings, TheSelfCheckPassesBothNamedChecks) {
    const std::map<QString, bool> expected{
        {QStringLiteral("window_capture_defaults_include_transparent_shadow"), true},
        {QStringLiteral("window_capture_options_reach_sdk_configuration"), true}};
    EXPECT_EQ(WindowCaptureSettings::functionalChecks(), expected);
}

} // namespace
} // namespace vistrel
