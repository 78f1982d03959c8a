#include "App/Kit/Chrome/ChromeEnvironment.h"
#include "App/Kit/LabelFit.h"
#include "App/Updates/StandardUpdateUserDriver.h"
#include "App/Updates/UpdaterDelegate.h"

#include "VistrelKit/Localisation/L10n.h"

#include <QApplication>
#include <QDir>

#include <gtest/gtest.h>

namespace vistrel {
namespace {

class GalleryDelegate final : public UpdaterDelegate {
public:
    bool supportsGentleScheduledUpdateReminders() const override { return true; }
    bool standardUserDriverShouldHandleShowingScheduledUpdate(const UpdateItem&,
                                                              bool) const override {
        return false;
    }
    void standardUserDriverWillHandleShowingUpdate(bool, const UpdateItem&, UpdateState) override {}
    void standardUserDriverDidReceiveUserAttention(const UpdateItem&) override {}
    void standardUserDriverWillFinishUpdateSession() override {}
};

QWidget* shownWindow(const QString& name) {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->objectName() == name && widget->isVisible())
            return widget;
    return nullptr;
}

// The update windows in both looks, into WindowGallery/updates-<window>-<look>-<language>.png
// for a person to look at, each checked for cut labels; AppTests.korean runs them in Korean.
TEST(UpdateWindowsLabelsFitTests, EveryStandardWindow) {
    QDir().mkpath(QStringLiteral("WindowGallery"));
    GalleryDelegate delegate;
    UpdateItem item;
    item.version = QStringLiteral("2.4.1");
    item.notes = QStringLiteral("Sharper arrows and a faster library.");
    const struct {
        const char* name;
        const char* window;
        std::function<void(StandardUpdateUserDriver&)> show;
    } windows[] = {
        {"found", "updates.found",
         [&](auto& d) {
             d.showUpdateFound(item, {{}, true}, [](UpdateChoice) {});
         }},
        {"information", "updates.found",
         [&](auto& d) {
             UpdateItem information = item;
             information.informationOnly = true;
             d.showUpdateFound(information, {{}, true}, [](UpdateChoice) {});
         }},
        {"ready", "updates.ready",
         [](auto& d) { d.showReadyToInstallAndRelaunch([](UpdateChoice) {}); }},
        {"error", "updates.error",
         [](auto& d) { d.showUpdaterError(UpdateFailure::signatureInvalid, [] {}); }},
        {"permission", "updates.permission",
         [](auto& d) { d.showUpdatePermissionRequest([](bool) {}); }},
        {"none", "updates.none", [](auto& d) { d.showUpdateNotFound([] {}); }},
        {"download", "updates.progress",
         [](auto& d) {
             d.showDownloadInitiated([] {});
             d.showDownloadDidReceiveExpectedContentLength(100);
             d.showDownloadDidReceiveData(40);
         }},
    };
    for (const Appearance look : {Appearance::light, Appearance::dark}) {
        ChromeEnvironment::shared().setAppearance(look);
        for (const auto& w : windows) {
            SCOPED_TRACE(w.name);
            StandardUpdateUserDriver driver(delegate, QStringLiteral("2.3"));
            w.show(driver);
            QWidget* window = shownWindow(QString::fromLatin1(w.window));
            ASSERT_TRUE(window);
            EXPECT_EQ(testing::clippedLabels(*window), QStringList());
            const QString file = QStringLiteral("WindowGallery/updates-%1-%2-%3.png")
                                     .arg(QString::fromLatin1(w.name),
                                          look == Appearance::dark ? QStringLiteral("dark")
                                                                   : QStringLiteral("light"),
                                          L10n::language());
            EXPECT_TRUE(window->grab().save(file));
        }
    }
    ChromeEnvironment::shared().setAppearance(Appearance::light);
}

} // namespace
} // namespace vistrel
