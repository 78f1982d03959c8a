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

#include <QCoreApplication>
#include <QLabel>
#include <QRegularExpression>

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

// Where a point of the widget is on the screen, by the X server's own account of its window:
// Qt may not have heard yet where the window manager put the window, and the panel's buttons
// are smaller than that difference. Layouts a change asked for are done first.
QPoint onScreen(const QWidget& widget, QPoint point) {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    const QWidget& window = *widget.window();
    const QString info = QString::fromUtf8(
        DesktopProcess::run("xwininfo", {"-id", QString::number(window.winId())}).standardOutput);
    const auto absolute = [&](const QString& label) {
        const QRegularExpression line(label + QStringLiteral(":\\s*(-?\\d+)"));
        return line.match(info).captured(1).toInt();
    };
    return QPoint(absolute(QStringLiteral("Absolute upper-left X")),
                  absolute(QStringLiteral("Absolute upper-left Y"))) +
           widget.mapTo(&window, point);
}

void pointAt(const QWidget& widget, QPoint point) {
    const QPoint at = onScreen(widget, point);
    xdotool({"mousemove", "--sync", QString::number(at.x()), QString::number(at.y())});
}

void clickOn(const QWidget& widget) {
    pointAt(widget, widget.rect().center());
    xdotool({"click", "1"});
}

// Acts until the outcome shows, a few times at most: a press that reaches a window the window
// manager is still placing is lost, and each act here is one a person would simply repeat.
bool repeatUntil(const std::function<void()>& act, const std::function<bool()>& outcome) {
    for (int attempt = 0; attempt < 5; ++attempt) {
        act();
        if (eventually(outcome, 3'000))
            return true;
    }
    return false;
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
    ASSERT_TRUE(eventually([&] { return view.isVisible() && view.beginButton()->isEnabled(); }));
    ASSERT_TRUE(
        repeatUntil([&] { clickOn(*view.beginButton()); },
                    [&] { return translation.state().hasRequested() && !translation.isBusy(); }));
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
    ASSERT_TRUE(repeatUntil([&] { clickOn(*view.beginButton()); },
                            [&] { return translationPanel.canCopyResult(); }));
    // Only the source was sent, once for every request that reached the panel.
    EXPECT_FALSE(service->translatedTexts().isEmpty());
    for (const QString& sent : service->translatedTexts())
        EXPECT_EQ(sent, source);

    TranslationResultTextView& result = *view.resultView()->textView();
    ASSERT_TRUE(eventually([&] { return result.isVisible() && result.string() == translation; }));
    const QRect first = result.cursorRect(QTextCursor(result.document()));
    ASSERT_TRUE(repeatUntil(
        [&] {
            pointAt(*result.viewport(), first.center() + QPoint(6, 0));
            xdotool({"click", "--repeat", "2", "--delay", "80", "1"});
        },
        [&] {
            return result.selectedRange() == TextRange{0, 2};
        }));
    keepScreenshot(QStringLiteral("translation-result-selected.png"));
    EXPECT_TRUE(repeatUntil(
        [] {
            xdotool({"key", "--clearmodifiers", "ctrl+c"});
        },
        [] { return clipboardText() == QString::fromUtf8("번역"); }));

    // English: the Korean result goes and nothing of it stays selectable.
    ASSERT_TRUE(repeatUntil(
        [&] {
            clickOn(*view.targetPicker());
            xdotool({"key", "--clearmodifiers", "Down"});
            xdotool({"key", "--clearmodifiers", "Return"});
        },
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
