#include "App/Text/TextFixture.h"

#include "App/Kit/Chrome/ChromeEnvironment.h"
#include "App/Kit/Chrome/ChromePopupLook.h"
#include "App/Kit/LabelFit.h"
#include "App/Text/ShotTextWindow.h"
#include "VistrelKit/Localisation/L10n.h"

#include <QCoreApplication>
#include <QDir>

#include <gtest/gtest.h>

namespace vistrel {
namespace {

using testing::TextFixture;

Task<TextRecognitionResult> receiptWithCode(RenderSnapshot snapshot,
                                            TextRecognitionConfiguration configuration) {
    co_return TextRecognitionValue{
        QString::fromUtf8("Invoice 2026\r\n합계 42 EUR\nThank you"),
        TextRecognitionIdentity(snapshot),
        configuration,
        {RecognizedCode{QStringLiteral("https://vistrel.invalid/r/42")}}};
}

Task<TextRecognitionResult> unsupportedLanguage(RenderSnapshot, TextRecognitionConfiguration) {
    co_return failure(TextRecognizer::Failure(TextRecognitionFailure{{"missing"}}));
}

// The text window in its main states, in both looks, into WindowGallery/text-<state>-<look>-
// <language>.png for a person to look at, each checked for cut labels on the way. Runs in English
// and, as AppTests.korean, in Korean.
class TextWindowGalleryLabelsFitTests : public ::testing::Test {
protected:
    void SetUp() override {
        ChromePopupLook::install();
        QDir().mkpath(QStringLiteral("WindowGallery"));
    }
    void TearDown() override { ChromeEnvironment::shared().setAppearance(Appearance::light); }

    static void save(QWidget& window, const QString& state, Appearance look) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        EXPECT_EQ(testing::clippedLabels(window), QStringList()) << state.toStdString();
        const QString file =
            QStringLiteral("WindowGallery/text-%1-%2-%3.png")
                .arg(state,
                     look == Appearance::dark ? QStringLiteral("dark") : QStringLiteral("light"),
                     L10n::language());
        EXPECT_TRUE(window.grab().save(file)) << file.toStdString();
    }
};

TEST_F(TextWindowGalleryLabelsFitTests, IdleRecognizingReadyWithCodeAndFailed) {
    for (const Appearance look : {Appearance::light, Appearance::dark}) {
        ChromeEnvironment::shared().setAppearance(look);
        TextFixture fixture;
        auto latch = std::make_shared<testing::RecognitionLatch>();
        fixture.texts->worker = testing::latched(latch);
        ShotController* shot = fixture.presentShot(640, 240);
        shot->extractText();
        auto* text = static_cast<TextController*>(shot->textController());
        QWidget& window = *text->window();
        save(window, QStringLiteral("idle"), look);
        runUntil([&] { return latch->entered.load(); });
        save(window, QStringLiteral("recognizing"), look);
        latch->text.resume(QString());
        TextFixture::settle(text);

        fixture.texts->worker = receiptWithCode;
        text->startFromCurrentImage();
        TextFixture::settle(text);
        text->copyAll();
        save(window, QStringLiteral("ready"), look);

        fixture.texts->worker = unsupportedLanguage;
        text->startFromCurrentImage();
        TextFixture::settle(text);
        save(window, QStringLiteral("failed"), look);
    }
}

} // namespace
} // namespace vistrel
