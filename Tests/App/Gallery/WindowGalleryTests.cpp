#include "App/Guides/GuideController.h"
#include "App/Guides/GuideLibraryController.h"
#include "App/Kit/Chrome/ChromeEnvironment.h"
#include "App/Kit/Chrome/ChromePopupLook.h"
#include "App/Kit/LabelFit.h"
#include "App/Output/Export/ImageExportController.h"
#include "App/Output/ExportTestHost.h"
#include "App/Output/PreviewImageView.h"
#include "App/Palette/CaptureCountdownController.h"
#include "App/Palette/CapturePaletteBar.h"
#include "App/Palette/CapturePalettePopover.h"
#include "App/Palette/PaletteFixture.h"
#include "App/Shot/ShotWorkspace.h"
#include "Support/EventWait.h"
#include "VistrelKit/Guides/GuideFixtures.h"
#include "VistrelKit/Guides/GuidePackage.h"
#include "VistrelKit/Localisation/L10n.h"
#include "VistrelKit/Runtime/EventLoop.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace vistrel {
namespace {

// The windows whose fonts, labels and chrome are easy to get wrong, rendered in both looks
// into WindowGallery/<window>-<look>-<language>.png for a person to look at, each checked for
// cut labels on the way. Runs in English and, as AppTests.korean, in Korean.
class WindowGalleryLabelsFitTests : public ::testing::Test {
protected:
    void SetUp() override {
        ChromePopupLook::install();
        QDir().mkpath(QStringLiteral("WindowGallery"));
    }
    void TearDown() override { ChromeEnvironment::shared().setAppearance(Appearance::light); }

    static void save(QWidget& window, const QString& name, Appearance look) {
        EXPECT_EQ(testing::clippedLabels(window), QStringList()) << name.toStdString();
        const QString file =
            QStringLiteral("WindowGallery/%1-%2-%3.png")
                .arg(name,
                     look == Appearance::dark ? QStringLiteral("dark") : QStringLiteral("light"),
                     L10n::language());
        EXPECT_TRUE(window.grab().save(file)) << file.toStdString();
    }

    static constexpr Appearance looks[] = {Appearance::light, Appearance::dark};
};

TEST_F(WindowGalleryLabelsFitTests, PaletteOptionsInEveryMode) {
    for (const Appearance look : looks) {
        ChromeEnvironment::shared().setAppearance(look);
        for (const char* mode : {"region", "window", "recordRegion"}) {
            testing::PaletteFixture palette(QByteArray(R"({"mode":")") + mode +
                                            R"(","delay":5,"showsPointer":true})");
            palette.controller->show(false);
            std::unique_ptr<CapturePaletteBar> bar(palette.controller->makeBar([] {}));
            bar->show();
            save(*bar, QStringLiteral("palette-bar"), look);
            bar->openOptions();
            save(*bar->popover(), QStringLiteral("palette-options-%1").arg(mode), look);
            bar->closeOptions();
        }
    }
}

TEST_F(WindowGalleryLabelsFitTests, CountdownCard) {
    for (const Appearance look : looks) {
        ChromeEnvironment::shared().setAppearance(look);
        CaptureCountdownController countdown;
        countdown.update(4);
        QWidget* card = nullptr;
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window->isVisible() &&
                window->findChild<QLabel*>(QStringLiteral("capture.delay.remaining")))
                card = window;
        ASSERT_NE(card, nullptr);
        save(*card, QStringLiteral("countdown"), look);
        countdown.update(std::nullopt);
    }
}

TEST_F(WindowGalleryLabelsFitTests, ExportWindowWithJPEGOptions) {
    for (const Appearance look : looks) {
        ChromeEnvironment::shared().setAppearance(look);
        const RenderSnapshot shot = testing::exportFixture(498, 340);
        auto host = std::make_shared<testing::ExportTestHost>(shot);
        std::shared_ptr<UserDefaults> defaults = UserDefaults::inMemory();
        ASSERT_TRUE(defaults->set(QStringLiteral("export.format"), QStringLiteral("jpeg")));
        host->defaults = defaults;
        auto controller = ImageExportController::make(host, shot, {defaults, {}, {}, {}}).value();
        controller->show();
        runUntilComplete(controller->previewsIdle());
        save(*controller->window(), QStringLiteral("export"), look);
        controller->window()->hide();
    }
}

TEST_F(WindowGalleryLabelsFitTests, GuideWindowWithAKoreanStep) {
    QTemporaryDir folder;
    for (const Appearance look : looks) {
        ChromeEnvironment::shared().setAppearance(look);
        auto files = std::make_shared<GuideFileOperations>(folder.filePath("Guides"));
        GuideSnapshot snapshot = testing::guideOf(
            3, QStringLiteral("Wi-Fi"),
            look == Appearance::dark ? GuideDocument::Theme::dark : GuideDocument::Theme::light,
            QStringLiteral("설정 앱을 열고 Wi-Fi를 누릅니다."));
        GuideController guide(std::make_unique<GuideEditingSession>(snapshot), files, nullptr);
        guide.makeWindow();
        guide.window()->show();
        guide.refresh();
        guide.titleField().setText(QStringLiteral("네트워크 설정"));
        ASSERT_TRUE(guide.commitFields());
        guide.refresh();
        ASSERT_TRUE(testing::waitFor(
            [&] { return !guide.preview().image().isNull() && guide.thumbnails().size() == 3; }));
        save(*guide.window(), QStringLiteral("guide"), look);
    }
}

TEST_F(WindowGalleryLabelsFitTests, GuideLibraryWithAnUnreadablePackage) {
    QTemporaryDir folder;
    const QString root = folder.filePath("Guides");
    QDir().mkpath(root);
    ASSERT_TRUE(GuidePackage::write(testing::guideOf(4, QStringLiteral("Onboarding")),
                                    QUrl::fromLocalFile(root + "/a.captureguide"))
                    .hasValue());
    QDir(root).mkdir("damaged.captureguide");
    for (const Appearance look : looks) {
        ChromeEnvironment::shared().setAppearance(look);
        GuideLibraryController library(root);
        library.show();
        ASSERT_TRUE(testing::waitFor([&] { return !library.isLoading(); }));
        ASSERT_EQ(library.entries().size(), 2u);
        save(*library.window(), QStringLiteral("guide-library"), look);
    }
}

} // namespace
} // namespace vistrel
