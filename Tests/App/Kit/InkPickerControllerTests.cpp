#include "App/Kit/Controls/KeyboardButton.h"
#include "App/Kit/Ink/CurrentInkButton.h"
#include "App/Kit/Ink/InkPickerController.h"
#include "KitFixture.h"
#include "VistrelKit/Foundation/UserDefaults.h"
#include "VistrelKit/Localisation/L10n.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QTest>

namespace vistrel {
namespace {

class InkPickerControllerTests : public KitTest {
protected:
    std::unique_ptr<UserDefaults> defaults = UserDefaults::inMemory();
    std::optional<InkColor> applied;
    int applyCount = 0;

    std::unique_ptr<InkPickerController> picker(InkColor ink) {
        auto controller = std::make_unique<InkPickerController>(ink, *defaults);
        controller->onApply = [this](const InkColor& color) {
            applied = color;
            ++applyCount;
        };
        return controller;
    }
    void type(InkPickerController& controller, const QString& text) {
        controller.hexField().clear();
        QTest::keyClicks(&controller.hexField(), text);
    }
    void saveColours(int count) {
        QStringList entries;
        for (int i = 1; i <= count; ++i)
            entries.append(QStringLiteral("#0000%1").arg(i, 2, 16, QLatin1Char('0')));
        ASSERT_TRUE(defaults->set(InkPaletteStore::key, entries));
    }
};

TEST_F(InkPickerControllerTests, UnchangedApplyReportsTheInitialInkAtFullPrecision) {
    auto controller = picker({0.5, 0, 0});
    controller->applyColor();
    ASSERT_TRUE(applied);
    EXPECT_EQ(applied->red, 0.5);
    EXPECT_EQ(applyCount, 1);
}

TEST_F(InkPickerControllerTests, TypedHexStaysAsTypedAndMovesTheSliders) {
    auto controller = picker(InkColor::black);
    type(*controller, "ff8800");
    EXPECT_TRUE(controller->applyButton().isEnabled());
    EXPECT_EQ(controller->hexField().text(), "ff8800");
    EXPECT_EQ(controller->slider(0).value(), 255);
    EXPECT_EQ(controller->slider(1).value(), 136);
    EXPECT_EQ(controller->slider(2).value(), 0);
    EXPECT_EQ(controller->valueLabel(1).text(), "136");
    controller->applyColor();
    EXPECT_EQ(applied->green, 136 / 255.0);
}

TEST_F(InkPickerControllerTests, MalformedHexIsRefusedAndKeepsTheWorkingColour) {
    auto controller = picker({1, 0, 0});
    // Each text is typed onto a prefix that is no colour either, so no keystroke passes
    // through a valid colour on the way.
    for (const auto& [prefix, typed] :
         {std::pair<QString, QString>{"", "#F80"}, {"#FF88008", "8"}, {"", "##FF8800"}}) {
        SCOPED_TRACE((prefix + typed).toStdString());
        controller->hexField().setText(prefix);
        QTest::keyClicks(&controller->hexField(), typed);
        EXPECT_FALSE(controller->applyButton().isEnabled());
        EXPECT_EQ(controller->errorLabel().text(), L10n::hexColorInvalid());
        EXPECT_EQ(controller->ink().hexRGB(), "#FF0000");
    }
    type(*controller, "  #FF8800 ");
    EXPECT_TRUE(controller->applyButton().isEnabled());
    EXPECT_TRUE(controller->errorLabel().text().isEmpty());
}

TEST_F(InkPickerControllerTests, ChoosingASwatchRestoresCanonicalTextAndReportsNothing) {
    saveColours(3);
    auto controller = picker(InkColor::black);
    type(*controller, "nope");
    controller->selectSwatch(1);
    EXPECT_EQ(controller->hexField().text(), "#000002");
    EXPECT_TRUE(controller->errorLabel().text().isEmpty());
    EXPECT_FALSE(applied);
    EXPECT_TRUE(controller->swatch(1).isSelected());
    EXPECT_FALSE(controller->saveButton().isEnabled()); // the working colour is saved
}

TEST_F(InkPickerControllerTests, EmptySlotsAreDisabledAndAFullPaletteBlocksSaving) {
    saveColours(3);
    auto controller = picker(InkColor::redInk);
    EXPECT_TRUE(controller->swatch(2).isEnabled());
    EXPECT_FALSE(controller->swatch(3).isEnabled());
    EXPECT_EQ(controller->swatch(3).toolTip(), L10n::markupPaletteEmpty(4));
    EXPECT_EQ(controller->swatch(3).contextMenuPolicy(), Qt::NoContextMenu);

    saveColours(8);
    auto full = picker(InkColor::redInk);
    EXPECT_FALSE(full->saveButton().isEnabled());
    EXPECT_EQ(full->saveButton().toolTip(), L10n::markupPaletteFull());
    full->removeSwatch(0);
    EXPECT_TRUE(full->saveButton().isEnabled());
}

TEST_F(InkPickerControllerTests, SavingPersistsAtOnceAndSurvivesCancel) {
    auto controller = picker(InkColor::redInk);
    int cancels = 0;
    controller->onCancel = [&cancels] { ++cancels; };
    controller->saveCurrentSwatch();
    controller->cancelColor();
    EXPECT_EQ(cancels, 1);
    EXPECT_FALSE(applied);
    EXPECT_EQ(InkPaletteStore(*defaults).colors().size(), 1u);
    EXPECT_TRUE(controller->swatch(0).isEnabled());
}

TEST_F(InkPickerControllerTests, FocusRingSkipsDisabledControlsAndWraps) {
    auto controller = picker(InkColor::redInk);
    controller->show();
    QApplication::setActiveWindow(controller.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(controller.get()));
    controller->applyButton().setFocus();
    controller->advanceFocus(false);
    EXPECT_TRUE(controller->hexField().hasFocus());
    controller->advanceFocus(true);
    EXPECT_TRUE(controller->applyButton().hasFocus());
    controller->advanceFocus(true);
    EXPECT_TRUE(controller->cancelButton().hasFocus());
    controller->advanceFocus(false);
    controller->advanceFocus(false);
    controller->advanceFocus(false); // Apply, hex field, then the save button: no saved swatches
    EXPECT_TRUE(controller->saveButton().hasFocus());
}

} // namespace
} // namespace vistrel
