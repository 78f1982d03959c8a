#include "App/Text/TextController.h"

#include "App/Shot/ShotImageView.h"

#include "App/Kit/Controls/ChromeTextButton.h"
#include "App/Text/ShotTextWindow.h"
#include "App/Text/SourceTextView.h"
#include "App/Text/TextRegionPreview.h"
#include "Desktop/App/RunningApplication.h"
#include "Desktop/Support/WindowManager.h"
#include "VistrelKit/Localisation/L10n.h"
#include "VistrelKit/Runtime/ParkedContinuation.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>

#include <gtest/gtest.h>

#include <atomic>

namespace vistrel {
namespace {

using namespace vistrel::testing;
using Kind = TextController::Phase::Kind;

const QString sourceFixture =
    QString::fromUtf8("첫째 줄 👩🏽‍💻\r\nSecond line\n끝 100% %@");

// Dark words on a light ground, large enough for the recogniser.
QImage receipt() {
    QImage image(640, 240, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(250, 250, 250));
    QPainter painter(&image);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(44);
    painter.setFont(font);
    painter.setPen(QColor(20, 20, 20));
    painter.drawText(QRect(30, 30, 600, 80), Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("Invoice 2026"));
    painter.drawText(QRect(30, 120, 600, 80), Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("Total 42 EUR"));
    return image;
}

struct Latch {
    ParkedContinuation<QString> text;
    std::atomic<bool> entered = false;
};

Task<TextRecognitionResult> latchedValue(std::shared_ptr<Latch> latch, RenderSnapshot snapshot,
                                         TextRecognitionConfiguration configuration) {
    latch->entered = true;
    QString text = co_await latch->text;
    co_return TextRecognitionValue{text, TextRecognitionIdentity(snapshot), configuration, {}};
}

Task<TextRecognitionResult> valueWithCode(QString text, RenderSnapshot snapshot,
                                          TextRecognitionConfiguration configuration) {
    co_return TextRecognitionValue{
        text,
        TextRecognitionIdentity(snapshot),
        configuration,
        {RecognizedCode{QStringLiteral("https://vistrel.invalid/r/42")}}};
}

Task<TextRecognitionResult> unsupported(RenderSnapshot, TextRecognitionConfiguration) {
    co_return failure(TextRecognizer::Failure(TextRecognitionFailure{{"missing"}}));
}

class TextWindowDesktopTests : public RunningApplication {
protected:
    TextWindowDesktopTests() { EXPECT_TRUE(windowManager.isRunning()); }

    ShotController* presentReceipt() {
        ShellShotWorkspace::Presentation presentation;
        presentation.captureFrame = QRectF(80, 120, 640, 240);
        const auto asset = ImageAsset::prepareCapture(receipt()).value();
        auto session = std::make_unique<DocumentSession>(asset, QStringLiteral("Receipt"));
        const QUuid id = session->document().id;
        (void)delegate->workspace()->present(std::move(session), presentation);
        ShotController* shot = workspace().shot(id);
        EXPECT_TRUE(eventually([&] { return shot->panel()->isVisible(); }));
        return shot;
    }

    // Opens the text window with the shot's toolbar button.
    TextController* openWithToolbar(ShotController& shot) {
        click(globalCentre(*shot.imageView()));
        auto* button =
            shot.panel()->findChild<QAbstractButton*>(QStringLiteral("shot.text.viewfinder"));
        EXPECT_TRUE(eventually([&] { return button && button->isVisible(); }));
        if (!button)
            return nullptr;
        click(globalCentre(*button));
        EXPECT_TRUE(eventually([&] { return shot.textController() != nullptr; }));
        auto* text = static_cast<TextController*>(shot.textController());
        EXPECT_TRUE(eventually([&] { return text && text->window()->isActiveWindow(); }));
        return text;
    }

    static bool settled(TextController& text) {
        return eventually(
            [&] {
                return !text.request() && !text.isRestoringText() && !text.isStorageBusy() &&
                       text.phase().kind != Kind::idle;
            },
            60'000);
    }

    static void key(const QString& name) { testing::xdotool({"key", "--clearmodifiers", name}); }

    WindowManager windowManager;
};

TEST_F(TextWindowDesktopTests, OpensBesideTheShotRecognisesAndTakesARegionDrag) {
    ShotController* shot = presentReceipt();
    ASSERT_NE(shot, nullptr);
    TextController* text = openWithToolbar(*shot);
    ASSERT_NE(text, nullptr);
    ShotTextWindow& window = *text->window();
    EXPECT_EQ(window.size(), TextController::contentSize);
    ASSERT_TRUE(settled(*text));
    // 12 points right of the shot's panel, tops aligned.
    const QRect panel = shot->panel()->frameGeometry();
    EXPECT_EQ(window.frameGeometry().left(), panel.left() + panel.width() + 12);
    EXPECT_EQ(window.frameGeometry().top(), panel.top());
    EXPECT_EQ(text->phase().kind, Kind::ready) << text->status()->text().toStdString();
    EXPECT_TRUE(text->draft().contains(QStringLiteral("Invoice"))) << text->draft().toStdString();
    keepScreenshot(QStringLiteral("text-window-ready.png"));

    // The preview's image arrives for the shown window; a drag over it sets the region.
    TextRegionPreview& preview = *text->regionPreview();
    ASSERT_TRUE(eventually([&] { return !preview.image().isNull(); }));
    const QPoint centre = globalCentre(preview);
    testing::drag(centre - QPoint(40, 20), centre + QPoint(40, 20));
    ASSERT_TRUE(eventually([&] { return text->regionToggle()->isChecked(); }));
    for (QLineEdit* field : text->regionFields())
        EXPECT_NE(field->text().toDouble(), 0) << field->objectName().toStdString();
    EXPECT_EQ(text->status()->text(), L10n::textLanguageChanged());
    EXPECT_EQ(text->configuration().region, preview.region());

    // It cannot be made smaller than its minimum.
    testing::xdotool({"windowsize", "--sync", QString::number(window.winId()), "300", "300"});
    runUntil([&] { return true; });
    EXPECT_TRUE(eventually([&] {
        return window.width() >= TextController::minimumContentSize.width() &&
               window.height() >= TextController::minimumContentSize.height();
    }));
}

TEST_F(TextWindowDesktopTests, EscapeCancelsThenHidesAndTypedTextIsSaved) {
    ShotController* shot = presentReceipt();
    ASSERT_NE(shot, nullptr);
    TextController* text = openWithToolbar(*shot);
    ASSERT_NE(text, nullptr);
    ASSERT_TRUE(settled(*text));

    // Typing into the text keeps it, and Save keeps it with the shot.
    click(globalCentre(*text->textView()));
    testing::xdotool({"key", "--clearmodifiers", "ctrl+End"});
    testing::xdotool({"type", "--delay", "20", " ok"});
    EXPECT_TRUE(eventually([&] { return text->draft().endsWith(QStringLiteral(" ok")); }));
    click(globalCentre(*text->saveTextButton()));
    EXPECT_TRUE(eventually([&] { return text->storedRevision() == 1u; }));
    EXPECT_EQ(text->status()->text(), L10n::textStoredSaved());

    // Escape while recognising cancels; the window stays. A second Escape hides it.
    auto latch = std::make_shared<Latch>();
    text->setFunctionalWorker([latch](RenderSnapshot snapshot, TextRecognitionConfiguration c) {
        return latchedValue(latch, std::move(snapshot), std::move(c));
    });
    text->setFunctionalReplacementDecision(true);
    text->startFromCurrentImage();
    ASSERT_TRUE(eventually([&] { return latch->entered.load(); }));
    EXPECT_FALSE(text->cancelButton()->isHidden());
    keepScreenshot(QStringLiteral("text-window-recognizing.png"));
    key(QStringLiteral("Escape"));
    EXPECT_TRUE(eventually([&] { return text->phase().kind == Kind::cancelled; }));
    EXPECT_TRUE(text->window()->isVisible());
    latch->text.resume(QStringLiteral("Late"));
    EXPECT_TRUE(text->draft().endsWith(QStringLiteral(" ok")));
    key(QStringLiteral("Escape"));
    EXPECT_TRUE(eventually([&] { return !text->window()->isVisible(); }));
}

TEST_F(TextWindowDesktopTests, AResultForAMinimisedWindowEndsCancelledAndReextractWorksAtOnce) {
    ShotController* shot = presentReceipt();
    ASSERT_NE(shot, nullptr);
    TextController* text = openWithToolbar(*shot);
    ASSERT_NE(text, nullptr);
    ASSERT_TRUE(settled(*text));
    const QString shown = text->draft();
    auto latch = std::make_shared<Latch>();
    text->setFunctionalWorker([latch](RenderSnapshot snapshot, TextRecognitionConfiguration c) {
        return latchedValue(latch, std::move(snapshot), std::move(c));
    });
    text->startFromCurrentImage();
    ASSERT_TRUE(eventually([&] { return latch->entered.load(); }));
    testing::xdotool({"windowminimize", "--sync", QString::number(text->window()->winId())});
    ASSERT_TRUE(eventually([&] { return text->window()->isMinimized(); }));
    latch->text.resume(QStringLiteral("Nobody sees this"));
    EXPECT_TRUE(eventually([&] { return !text->request(); }));
    EXPECT_EQ(text->phase().kind, Kind::cancelled);
    EXPECT_EQ(text->draft(), shown);

    // The shot's text command brings it back, and recognising again starts at once.
    shot->extractText();
    ASSERT_TRUE(eventually([&] { return !text->window()->isMinimized(); }));
    text->setFunctionalWorker(
        [](RenderSnapshot snapshot, TextRecognitionConfiguration c) -> Task<TextRecognitionResult> {
            co_return TextRecognitionValue{
                QStringLiteral("Again"), TextRecognitionIdentity(snapshot), c, {}};
        });
    text->extractAgain();
    EXPECT_TRUE(text->request().has_value());
    EXPECT_TRUE(eventually([&] { return text->phase().kind == Kind::ready; }));
    EXPECT_EQ(text->draft(), QStringLiteral("Again"));
}

TEST_F(TextWindowDesktopTests, CopyAllReachesTheDesktopClipboardByteForByte) {
    ShotController* shot = presentReceipt();
    ASSERT_NE(shot, nullptr);
    TextController* text = openWithToolbar(*shot);
    ASSERT_NE(text, nullptr);
    ASSERT_TRUE(settled(*text));
    text->setFunctionalWorker(
        [](RenderSnapshot snapshot, TextRecognitionConfiguration c) -> Task<TextRecognitionResult> {
            co_return TextRecognitionValue{sourceFixture, TextRecognitionIdentity(snapshot), c, {}};
        });
    text->setFunctionalReplacementDecision(true);
    text->startFromCurrentImage();
    ASSERT_TRUE(settled(*text));
    click(globalCentre(*text->copyButton()));
    EXPECT_TRUE(eventually([&] { return text->status()->text() == L10n::textCopied(); }));
    const auto pasted =
        DesktopProcess::run(QStringLiteral("xclip"), {"-o", "-selection", "clipboard"});
    EXPECT_EQ(pasted.standardOutput, sourceFixture.toUtf8());
}

TEST_F(TextWindowDesktopTests, StatesLookRight) {
    ShotController* shot = presentReceipt();
    ASSERT_NE(shot, nullptr);
    TextController* text = openWithToolbar(*shot);
    ASSERT_NE(text, nullptr);
    ASSERT_TRUE(settled(*text));
    text->setFunctionalWorker([](RenderSnapshot snapshot, TextRecognitionConfiguration c) {
        return valueWithCode(QStringLiteral("Invoice 2026\nTotal 42 EUR"), std::move(snapshot),
                             std::move(c));
    });
    text->setFunctionalReplacementDecision(true);
    text->startFromCurrentImage();
    ASSERT_TRUE(settled(*text));
    EXPECT_FALSE(text->copyQRButton()->isHidden());
    keepScreenshot(QStringLiteral("text-window-qr.png"));

    text->setFunctionalWorker(unsupported);
    text->startFromCurrentImage();
    ASSERT_TRUE(settled(*text));
    EXPECT_EQ(text->phase(), TextController::Phase::failed(L10n::textUnsupportedLanguage()));
    keepScreenshot(QStringLiteral("text-window-failed.png"));
}

} // namespace
} // namespace vistrel
