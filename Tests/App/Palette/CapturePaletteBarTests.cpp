#include "App/Kit/Chrome/Chrome.h"
#include "App/Kit/Chrome/ChromeEnvironment.h"
#include "App/Kit/Controls/ChromeButton.h"
#include "App/Kit/Controls/ChromeTextButton.h"
#include "App/Kit/LabelFit.h"
#include "App/Kit/Motion/WidgetLayer.h"
#include "App/Palette/CapturePaletteBar.h"
#include "App/Palette/CapturePalettePopover.h"
#include "App/Palette/PaletteFixture.h"
#include "VistrelKit/Localisation/L10n.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <gtest/gtest.h>

namespace vistrel {
namespace {

using testing::PaletteFixture;
using Mode = CapturePalette::Mode;

struct OpenBar {
    explicit OpenBar(std::optional<QByteArray> stored = std::nullopt)
        : palette(std::move(stored)) {
        palette.controller->show(false);
        bar.reset(palette.controller->makeBar([this] { ++commits; }));
    }

    QWidget* control(int number) const {
        for (QWidget* child : bar->popover()->findChildren<QWidget*>())
            if (child->property("paletteControl").toInt() == number &&
                child->property("paletteControl").isValid())
                return child;
        return nullptr;
    }

    void choose(int number, int index) {
        auto* popUp = qobject_cast<QComboBox*>(control(number));
        ASSERT_NE(popUp, nullptr);
        popUp->setCurrentIndex(index);
        emit popUp->activated(index);
    }

    void type(int number, const QString& text) {
        auto* field = qobject_cast<QLineEdit*>(control(number));
        ASSERT_NE(field, nullptr);
        field->setText(text);
        emit field->editingFinished();
    }

    PaletteFixture palette;
    int commits = 0;
    std::unique_ptr<CapturePaletteBar> bar;
};

TEST(CapturePaletteBarTests, WidthFollowsTheOptionsButton) {
    OpenBar open;
    const int options = open.bar->optionsButton()->width();
    EXPECT_EQ(open.bar->width(), 8 + 6 * 38 + 13 + 13 + options + 6 + 82 + 13 + 36 + 8);
    EXPECT_EQ(open.bar->height(), 52);
    EXPECT_EQ(open.bar->modeButtons()[4]->x(), 8 + 4 * 38 + 13);
    EXPECT_EQ(open.bar->modeButtons()[2]->objectName(), QStringLiteral("palette.mode.region"));
}

TEST(CapturePaletteBarTests, ModesMoveThePillAndTitleThePrimaryButton) {
    OpenBar open;
    open.bar->modeButtons()[5]->click();
    EXPECT_EQ(open.palette.configuration().mode, Mode::recordRegion);
    EXPECT_EQ(open.bar->pill()->geometry(), open.bar->modeButtons()[5]->geometry());
    EXPECT_EQ(open.bar->primaryButton()->text(), L10n::paletteRecord());
    EXPECT_TRUE(open.bar->primaryButton()->leadingDotColor());
    open.bar->modeButtons()[2]->click();
    EXPECT_EQ(open.bar->primaryButton()->text(), L10n::capturePaletteCapture());
    EXPECT_FALSE(open.bar->primaryButton()->leadingDotColor());
    EXPECT_TRUE(open.bar->modeButtons()[2]->isSelected());
    open.bar->primaryButton()->click();
    EXPECT_EQ(open.commits, 1);
}

TEST(CapturePaletteBarTests, LeavingARecordingTurnsTheMicrophoneOff) {
    OpenBar open;
    CapturePalette::Configuration recording;
    recording.mode = Mode::recordDisplay;
    recording.microphone = true;
    open.palette.controller->configure(recording);
    open.bar->modeButtons()[4]->click();
    EXPECT_TRUE(open.palette.configuration().microphone);
    open.bar->modeButtons()[1]->click();
    EXPECT_EQ(open.palette.configuration().mode, Mode::window);
    EXPECT_FALSE(open.palette.configuration().microphone);
}

TEST(CapturePaletteBarTests, EntryAnimatesOnceAndNeverWithReducedMotion) {
    OpenBar open;
    open.bar->shouldAnimateEntry = [](const QWidget*) { return true; };
    open.bar->enter();
    open.bar->enter();
    EXPECT_EQ(open.bar->entryAnimationAdditions(), 1);
    EXPECT_TRUE(open.bar->surfaceLayer().hasAnimation(QStringLiteral("paletteEntry")));
    OpenBar still;
    still.bar->enter();
    EXPECT_EQ(still.bar->entryAnimationAdditions(), 0);
}

TEST(CapturePaletteBarTests, IncreasedContrastBrightensPillAndDividers) {
    OpenBar open;
    auto& environment = ChromeEnvironment::shared();
    const AccessibilityDisplayOptions before = environment.options();
    environment.setOptions({.increaseContrast = true});
    open.bar->refresh(false);
    const auto& pill = *open.bar->pill()->findChild<WidgetLayer*>();
    EXPECT_NEAR(pill.backgroundColor().alphaF(), 0.3, 0.01);
    EXPECT_EQ(pill.borderWidth(), 1);
    EXPECT_NEAR(open.bar->dividers().front()->findChild<WidgetLayer*>()->backgroundColor().alphaF(),
                0.5, 0.01);
    environment.setOptions({});
    open.bar->refresh(false);
    EXPECT_NEAR(pill.backgroundColor().alphaF(), 0.16, 0.01);
    EXPECT_EQ(pill.borderWidth(), 0);
    environment.setOptions(before);
}

TEST(CapturePaletteBarTests, TheOptionsButtonToggles) {
    OpenBar open;
    int chromeChanges = 0;
    open.bar->chromeChanged = [&] { ++chromeChanges; };
    open.bar->optionsButton()->click();
    ASSERT_NE(open.bar->popover(), nullptr);
    EXPECT_TRUE(open.bar->popover()->isVisible());
    EXPECT_EQ(chromeChanges, 2);
    open.bar->optionsButton()->click();
    EXPECT_EQ(open.bar->popover(), nullptr);
    EXPECT_EQ(chromeChanges, 3);
    EXPECT_FALSE(open.bar->optionsContain(QPointF(10, 10), open.bar.get()));
}

TEST(CapturePaletteBarTests, CustomSizeShowsItsFieldsAndRefusesSizesOutOfRange) {
    OpenBar open;
    open.bar->openOptions();
    EXPECT_EQ(open.bar->popover()->height(), 132);
    open.choose(1, 7);
    EXPECT_EQ(open.palette.configuration().regionPreset,
              (CaptureRegionPreset{CaptureRegionPreset::Kind::fixedPixels, 640, 400}));
    EXPECT_EQ(open.bar->popover()->height(), 164);
    for (const char* refused : {"0", "40000", "many"}) {
        open.type(20, QString::fromLatin1(refused));
        EXPECT_EQ(open.palette.configuration().regionPreset->width, 640) << refused;
    }
    open.type(20, QStringLiteral("8000"));
    open.type(21, QStringLiteral("8000"));
    EXPECT_EQ(open.palette.configuration().regionPreset,
              (CaptureRegionPreset{CaptureRegionPreset::Kind::fixedPixels, 8'000, 8'000}));
    open.choose(1, 0);
    EXPECT_EQ(open.palette.configuration().regionPreset, std::nullopt);
    EXPECT_EQ(open.bar->popover()->height(), 132);
}

TEST(CapturePaletteBarTests, ARememberedCustomPresetOpensWithItsFields) {
    OpenBar open(QByteArray(R"({"mode":"region","delay":0,"showsPointer":true,)"
                            R"("regionPreset":{"kind":"fixedPixels","width":800,"height":600}})"));
    open.bar->openOptions();
    EXPECT_EQ(open.bar->popover()->height(), 164);
    EXPECT_EQ(qobject_cast<QComboBox*>(open.control(1))->currentIndex(), 7);
    EXPECT_EQ(qobject_cast<QLineEdit*>(open.control(20))->text(), QStringLiteral("800"));
    EXPECT_EQ(qobject_cast<QLineEdit*>(open.control(21))->text(), QStringLiteral("600"));
}

TEST(CapturePaletteBarTests, AnyChangeStoresRecordingAndWindowSettings) {
    OpenBar open;
    open.bar->modeButtons()[0]->click();
    open.bar->openOptions();
    open.palette.saves.clear();
    open.choose(0, 2);
    ASSERT_EQ(open.palette.saves.size(), 1u);
    const QByteArray& saved = open.palette.saves.front();
    EXPECT_TRUE(saved.contains(R"("delay":10)"));
    EXPECT_TRUE(saved.contains("windowOptions"));
    EXPECT_TRUE(saved.contains(R"("recording":{"fps":30)"));
}

TEST(CapturePaletteBarTests, RecordingControlsShowTheirSettings) {
    OpenBar open(QByteArray(R"({"mode":"recordDisplay","delay":0,"showsPointer":true,)"
                            R"("recording":{"fps":60,"quality":"high","resolution":1280,)"
                            R"("systemAudio":true,"showsClicks":false,"showsShortcuts":true}})"));
    open.bar->openOptions();
    EXPECT_EQ(open.bar->popover()->height(), 292);
    EXPECT_EQ(qobject_cast<QComboBox*>(open.control(4))->currentIndex(), 2);
    EXPECT_EQ(qobject_cast<QComboBox*>(open.control(5))->currentIndex(), 2);
    EXPECT_EQ(qobject_cast<QComboBox*>(open.control(6))->currentIndex(), 2);
    EXPECT_TRUE(qobject_cast<QCheckBox*>(open.control(8))->isChecked());
    EXPECT_TRUE(qobject_cast<QCheckBox*>(open.control(11))->isChecked());
    open.choose(5, 0);
    EXPECT_EQ(open.palette.configuration().recording->fps, 15);
    qobject_cast<QCheckBox*>(open.control(7))->click();
    EXPECT_TRUE(open.palette.configuration().microphone);
}

// Runs in English and, as AppTests.korean, in Korean.
TEST(CapturePaletteBarLabelsFitTests, EveryOptionsLabelFitsItsFrameInEveryMode) {
    for (const char* mode : {"allDisplays", "region", "window", "recordDisplay", "recordRegion"}) {
        OpenBar open(QByteArray(R"({"mode":")") + mode +
                     R"(","delay":0,"showsPointer":true,)"
                     R"("regionPreset":{"kind":"fixedPixels","width":800,"height":600}})");
        open.bar->openOptions();
        const QWidget* options = open.bar->popover()->content();
        EXPECT_EQ(testing::clippedLabels(*options), QStringList()) << mode;
        EXPECT_GE(options->width(), 280) << mode;
        // Side by side check boxes never overlap, and nothing runs past the popover's edge.
        for (const QWidget* child : options->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            EXPECT_LE(child->geometry().right(), options->width() - 14) << mode;
            if (!qobject_cast<const QCheckBox*>(child))
                continue;
            for (const QWidget* other :
                 options->findChildren<QCheckBox*>(Qt::FindDirectChildrenOnly)) {
                if (child != other) {
                    EXPECT_FALSE(child->geometry().intersects(other->geometry())) << mode;
                }
            }
        }
    }
}

TEST(CapturePaletteBarTests, BarAndOptionsStayDarkOnALightDesktop) {
    ChromeEnvironment& environment = ChromeEnvironment::shared();
    environment.setAppearance(Appearance::light);
    OpenBar open;
    open.bar->openOptions();
    ASSERT_NE(open.bar->popover(), nullptr);
    const QWidget* options = open.bar->popover()->content();
    for (const QWidget* view : {static_cast<const QWidget*>(open.bar.get()), options,
                                static_cast<const QWidget*>(open.bar->primaryButton())})
        EXPECT_EQ(ChromeEnvironment::appearance(view), Appearance::dark);
    EXPECT_EQ(open.bar->surfaceLayer().backgroundColor(),
              Chrome::surface().withAlpha(0.94).resolved(Appearance::dark));
    EXPECT_EQ(open.bar->palette().color(QPalette::WindowText),
              Chrome::text().resolved(Appearance::dark));
    // Everything else still follows the desktop.
    QWidget elsewhere;
    EXPECT_EQ(ChromeEnvironment::appearance(&elsewhere), Appearance::light);
    open.bar->closeOptions();
}

} // namespace
} // namespace vistrel
