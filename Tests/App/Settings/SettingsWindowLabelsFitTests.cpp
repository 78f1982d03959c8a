#include "App/Kit/Chrome/ChromeEnvironment.h"
#include "App/Kit/Chrome/ChromePopupLook.h"
#include "App/Kit/LabelFit.h"
#include "App/Settings/SettingsController.h"

#include "VistrelKit/Localisation/L10n.h"

#include "SettingsTestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QScrollArea>

#include <gtest/gtest.h>

namespace vistrel {
namespace {

// Every tab of the settings window in both looks, checked for cut labels and rendered into
// WindowGallery/settings-<tab>-<look>-<language>.png for a person to look at. Runs in English
// and, as AppTests.korean, in Korean.
TEST(SettingsWindowLabelsFit, EveryTabInBothLooks) {
    ChromePopupLook::install();
    QDir().mkpath(QStringLiteral("WindowGallery"));
    testing::SettingsFixture settings;
    settings.login->status = LoginItemController::Status::requiresApproval;
    SettingsController& controller = settings.make();
    controller.show();
    for (const Appearance look : {Appearance::light, Appearance::dark}) {
        ChromeEnvironment::shared().setAppearance(look);
        for (const SettingsTab tab : SettingsTabs::all) {
            controller.selectTab(tab, false);
            QCoreApplication::processEvents();
            const QString name = SettingsTabs::rawValue(tab);
            EXPECT_EQ(testing::clippedLabels(*controller.window()), QStringList())
                << name.toStdString();
            // The tab's content is laid out for the window's width: nothing runs off sideways.
            auto* page = controller.window()->findChild<QWidget*>(SettingsTabs::identifier(tab) +
                                                                  QStringLiteral(".page"));
            ASSERT_NE(page, nullptr);
            QScrollArea* scroll = page->findChild<QScrollArea*>();
            ASSERT_NE(scroll, nullptr);
            EXPECT_LE(scroll->widget()->width(), scroll->viewport()->width());
            const QString file =
                QStringLiteral("WindowGallery/settings-%1-%2-%3.png")
                    .arg(name, look == Appearance::dark ? "dark" : "light", L10n::language());
            EXPECT_TRUE(controller.window()->grab().save(file)) << file.toStdString();
        }
    }
    ChromeEnvironment::shared().setAppearance(Appearance::light);
    controller.window()->close();
}

} // namespace
} // namespace vistrel
