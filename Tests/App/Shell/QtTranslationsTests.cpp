#include "App/Shell/QtTranslations.h"

#include <QTranslator>

#include <gtest/gtest.h>

using namespace vistrel;

// In a Korean session Qt's own dialogs speak Korean too (qt6-translations-l10n).
TEST(QtTranslations, QtsOwnDialogTextsFollowTheInterfaceLanguage) {
    const auto korean = loadQtTranslations("ko");
    ASSERT_NE(korean, nullptr);
    const QString lookIn = korean->translate("QFileDialog", "Look in:");
    EXPECT_FALSE(lookIn.isEmpty());
    EXPECT_NE(lookIn, QString("Look in:"));
    EXPECT_EQ(loadQtTranslations("xx-none"), nullptr);
}
