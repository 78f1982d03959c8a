#include "App/Text/TextController.h"

#include "App/Kit/Chrome/ChromeEnvironment.h"
#include "App/Kit/Controls/ChromeTextButton.h"
#include "App/Kit/Controls/KeyboardPopUpButton.h"
#include "App/Text/Translation/SystemTranslationController.h"
#include "App/Text/Translation/SystemTranslationView.h"
#include "App/Text/Translation/TranslationPlaceholder.h"
#include "App/Text/Translation/TranslationResultTextView.h"
#include "App/Text/Translation/TranslationResultView.h"
#include "Desktop/App/RunningApplication.h"
#include "Desktop/Support/WindowManager.h"
#include "Platform/Pasteboard/InMemoryPasteboard.h"
#include "Platform/Translation/ScriptedTranslationService.h"
#include "VistrelKit/Localisation/L10n.h"

#include <QLabel>

#include <gtest/gtest.h>

namespace vistrel {
namespace {

using namespace vistrel::testing;
using Kind = TextController::Phase::Kind;

const QString source = QString::fromUtf8("An English source, including 100% %@ and 한글.");
const QString translation =
    QString::fromUtf8("번역 결과 👩🏽‍💻\r\n둘째 줄 100% %@");

Task<TextRecognitionResult> recognised(RenderSnapshot snapshot,
                                       TextRecognitionConfiguration configuration) {
    co_return TextRecognitionValue{source, TextRecognitionIdentity(snapshot), configuration, {}};
}

QString clipboardText() {
    return QString::fromUtf8(
        DesktopProcess::run("xclip", {"-selection", "clipboard", "-o"}).standardOutput);
}

class TranslationPanelDesktopTests : public RunningApplication {
protected:
    TranslationPanelDesktopTests() { EXPECT_TRUE(windowManager.isRunning()); }

    // A shot's text window, shown, holding the source text.
    TextController* openText() {
        ShellShotWorkspace::Presentation presentation;
        presentation.captureFrame = QRectF(80, 120, 320, 160);
        QImage image(320, 160, QImage::Format_ARGB32_Premultiplied);
        image.fill(QColor(250, 250, 250));
        auto session = std::make_unique<DocumentSession>(ImageAsset::prepareCapture(image).value(),
                                                         QStringLiteral("Translated"));
        const QUuid id = session->document().id;
        (void)delegate->workspace()->present(std::move(session), presentation);
        ShotController* shot = workspace().shot(id);
        EXPECT_TRUE(eventually([&] { return shot->panel()->isVisible(); }));
        shot->extractText();
        auto* text = static_cast<TextController*>(shot->textController());
        EXPECT_TRUE(eventually([&] { return text->window()->isActiveWindow() && settled(*text); }));
        text->setFunctionalWorker(recognised);
        text->setFunctionalReplacementDecision(true);
        text->startFromCurrentImage();
        EXPECT_TRUE(eventually([&] { return settled(*text) && text->draft() == source; }, 60'000));
        return text;
    }

    static bool settled(TextController& text) {
        return !text.request() && !text.isRestoringText() && !text.isStorageBusy() &&
               text.phase().kind != Kind::idle;
    }

    static SystemTranslationController& panel(TextController& text) {
        return static_cast<SystemTranslationController&>(text.translation());
    }

    WindowManager windowManager;
};

TEST_F(TranslationPanelDesktopTests, WithNoEngineBeginSaysUnsupportedAndSendsNothing) {
    TextController* text = openText();
    ASSERT_NE(text, nullptr);
    SystemTranslationController& translation = panel(*text);
    SystemTranslationView& view = *translation.panelView();
    ASSERT_TRUE(eventually([&] { return view.beginButton()->isEnabled(); }));
    click(globalCentre(*view.beginButton()));
    ASSERT_TRUE(eventually([&] { return !translation.isBusy(); }));
    EXPECT_EQ(translation.state().status(), L10n::translationUnsupported());
    EXPECT_EQ(view.placeholder()->title()->text(), L10n::translationUnsupported());
    EXPECT_FALSE(translation.canCopyResult());
    EXPECT_EQ(view.beginButton()->text(), L10n::translationAgain());
    keepScreenshot(QStringLiteral("translation-unsupported.png"));
}

TEST_F(TranslationPanelDesktopTests, ADoubleClickedWordIsCopiedAndAnotherTargetEmptiesTheResult) {
    TextController* text = openText();
    ASSERT_NE(text, nullptr);
    auto service = std::make_shared<ScriptedTranslationService>(translation);
    text->setTranslation(
        std::make_unique<SystemTranslationController>(SystemTranslationController::Services{
            service, {}, [this] { return &workspace().clipboard().pasteboard(); }}));
    SystemTranslationController& translationPanel = panel(*text);
    SystemTranslationView& view = *translationPanel.panelView();
    ASSERT_TRUE(eventually([&] { return view.isVisible() && view.beginButton()->isEnabled(); }));
    click(globalCentre(*view.beginButton()));
    ASSERT_TRUE(eventually([&] { return translationPanel.canCopyResult(); }));
    EXPECT_EQ(service->translatedTexts(), QStringList{source});

    TranslationResultTextView& result = *view.resultView()->textView();
    ASSERT_TRUE(eventually([&] { return result.isVisible() && result.string() == translation; }));
    const QRect first = result.cursorRect(QTextCursor(result.document()));
    const QPoint word = result.viewport()->mapToGlobal(first.center() + QPoint(6, 0));
    xdotool({"mousemove", "--sync", QString::number(word.x()), QString::number(word.y())});
    xdotool({"click", "--repeat", "2", "--delay", "80", "1"});
    ASSERT_TRUE(eventually([&] { return result.selectedRange() == TextRange{0, 2}; }));
    keepScreenshot(QStringLiteral("translation-result-selected.png"));
    xdotool({"key", "--clearmodifiers", "ctrl+c"});
    EXPECT_TRUE(eventually([&] { return clipboardText() == QString::fromUtf8("번역"); }));

    // English: the Korean result goes and nothing of it stays selectable.
    click(globalCentre(*view.targetPicker()));
    xdotool({"key", "--clearmodifiers", "Down"});
    xdotool({"key", "--clearmodifiers", "Return"});
    ASSERT_TRUE(eventually(
        [&] { return translationPanel.state().target() == TranslationTarget::english; }));
    EXPECT_TRUE(result.string().isEmpty());
    EXPECT_FALSE(view.resultView()->isVisible());
    EXPECT_FALSE(view.copyButton()->isEnabled());
    EXPECT_EQ(view.placeholder()->title()->text(), L10n::translationReady());
    EXPECT_EQ(clipboardText(), QString::fromUtf8("번역"));
}

TEST_F(TranslationPanelDesktopTests, TheBuiltInChecksLeaveTheDesktopClipboardAlone) {
    DesktopProcess::run("xclip", {"-selection", "clipboard", "-i"}, "kept by the user");
    ASSERT_TRUE(eventually([&] { return clipboardText() == QStringLiteral("kept by the user"); }));
    const auto pasteboard = std::make_shared<InMemoryPasteboard>();
    const SystemTranslationState::FunctionalReport report =
        runUntilComplete(SystemTranslationState::runFunctionalChecks(pasteboard));
    EXPECT_EQ(report.checks.size(), 30u);
    EXPECT_EQ(clipboardText(), QStringLiteral("kept by the user"));
}

} // namespace
} // namespace vistrel
