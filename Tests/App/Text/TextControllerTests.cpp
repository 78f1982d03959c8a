#include "App/Text/TextFixture.h"

#include "App/Kit/Chrome/ChromeEnvironment.h"
#include "App/Kit/Controls/ChromeTextButton.h"
#include "App/Kit/Controls/KeyboardPopUpButton.h"
#include "App/Text/ShotTextWindow.h"
#include "App/Text/SourceTextView.h"
#include "App/Text/TextRegionPreview.h"
#include "App/Text/Translation/SystemTranslationController.h"
#include "VistrelKit/Localisation/L10n.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace vistrel {
namespace {

using testing::RecognitionLatch;
using testing::TextFixture;
using Kind = TextController::Phase::Kind;

// Korean words, an emoji sequence, CR LF, a lone LF, a percent sign and a format-like "%@".
const QString sourceFixture =
    QString::fromUtf8("첫째 줄 👩🏽‍💻\r\nSecond line\n끝 100% %@");
const QString flattenedFixture =
    QString::fromUtf8("첫째 줄 👩🏽‍💻 Second line 끝 100% %@");

QByteArray pasted(const Pasteboard& pasteboard) {
    return pasteboard.data(PasteboardType::string);
}

// A window that shows the source fixture as its recognised text.
struct SeededWindow {
    SeededWindow() {
        fixture.texts->worker = testing::returning(sourceFixture);
        shot = fixture.presentShot();
        controller = fixture.openText(shot);
    }
    // Starts a recognition that waits for the test to release its text.
    std::shared_ptr<RecognitionLatch> startLatched() {
        auto latch = std::make_shared<RecognitionLatch>();
        fixture.texts->worker = testing::latched(latch);
        controller->startFromCurrentImage();
        runUntil([&] { return latch->entered.load(); });
        return latch;
    }
    void release(const std::shared_ptr<RecognitionLatch>& latch, const QString& text) {
        const auto request = controller->request();
        latch->text.resume(text);
        if (request)
            runUntil([&] { return request->isFinished(); });
        TextFixture::settle(controller);
    }

    TextFixture fixture;
    ShotController* shot = nullptr;
    TextController* controller = nullptr;
};

TEST(TextControllerRun, ResultIsShownAndCopiedByteForByte) {
    SeededWindow window;
    TextController& text = *window.controller;
    EXPECT_EQ(text.phase().kind, Kind::ready);
    EXPECT_EQ(text.textView()->exactText(), sourceFixture);
    EXPECT_EQ(static_cast<const SystemTranslationController&>(text.translation()).state().source(),
              sourceFixture);
    EXPECT_EQ(sourceFixture.toUtf8().size(), 51);
    EXPECT_TRUE(text.hasCurrentResult());
    EXPECT_FALSE(text.textView()->isReadOnly());

    text.copyAll();
    EXPECT_EQ(pasted(*window.fixture.pasteboard), sourceFixture.toUtf8());
    EXPECT_EQ(text.status()->text(), L10n::textCopied());
    EXPECT_FALSE(text.statusRow()->isHidden());

    text.preserveLines()->setChecked(false);
    text.lineBreaksChanged();
    text.copyAll();
    EXPECT_EQ(pasted(*window.fixture.pasteboard), flattenedFixture.toUtf8());
    EXPECT_EQ(flattenedFixture.toUtf8().size(), 50);
}

TEST(TextControllerRun, LateResultsLeaveTheWindowAsTheUserLeftIt) {
    const struct {
        const char* name;
        std::function<void(SeededWindow&)> meanwhile;
        Kind phase;
        QString shown;
    } cases[] = {
        {"Escape", [](SeededWindow& w) { w.controller->cancelOperation(); }, Kind::cancelled,
         sourceFixture},
        {"language change",
         [](SeededWindow& w) {
             KeyboardPopUpButton* menu = w.controller->languageMenu();
             ASSERT_GT(menu->count(), 1);
             menu->setCurrentIndex(1);
             w.controller->languageChanged();
         },
         Kind::cancelled, sourceFixture},
        {"image edit the window was not told of",
         [](SeededWindow& w) {
             // The session's change would refresh the window: edit it behind the window's back.
             DocumentSession& session = *w.shot->session();
             session.setOnChange({});
             EditState edits = session.document().edits;
             edits.crop = PixelRect{0, 0, 10, 10};
             ASSERT_TRUE(session.commit(edits));
         },
         Kind::imageChanged, QString()},
        {"typing",
         [](SeededWindow& w) {
             w.controller->textView()->moveCursor(QTextCursor::End);
             w.controller->textView()->insertPlainText(QStringLiteral("!"));
         },
         Kind::ready, sourceFixture + u'!'},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SeededWindow window;
        const auto latch = window.startLatched();
        c.meanwhile(window);
        window.release(latch, QStringLiteral("Late result"));
        EXPECT_EQ(window.controller->phase().kind, c.phase);
        EXPECT_EQ(window.controller->textView()->exactText(), c.shown);
        EXPECT_FALSE(window.controller->request());
    }
}

TEST(TextControllerRun, ResultsThatDoNotAnswerTheRequestSettleAsFailures) {
    const auto otherConfiguration =
        [](RenderSnapshot snapshot,
           TextRecognitionConfiguration configuration) -> Task<TextRecognitionResult> {
        configuration.languages = {QStringLiteral("invalid")};
        co_return TextRecognitionValue{
            QStringLiteral("Malformed"), TextRecognitionIdentity(snapshot), configuration, {}};
    };
    const auto unsupported = [](RenderSnapshot,
                                TextRecognitionConfiguration) -> Task<TextRecognitionResult> {
        co_return failure(TextRecognizer::Failure(TextRecognitionFailure{{"missing"}}));
    };
    const auto invalid = [](RenderSnapshot,
                            TextRecognitionConfiguration) -> Task<TextRecognitionResult> {
        co_return failure(TextRecognizer::Failure(DocumentFailure::invalid));
    };
    const struct {
        const char* name;
        TextRecognitionWorker worker;
        QString message;
    } cases[] = {
        {"another configuration", otherConfiguration, L10n::textRecognitionFailed()},
        {"unsupported language", unsupported, L10n::textUnsupportedLanguage()},
        {"refused document", invalid,
         L10n::textRecognitionFailed() + u' ' + errorDescription(DocumentFailure::invalid)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SeededWindow window;
        window.fixture.texts->worker = c.worker;
        window.controller->startFromCurrentImage();
        TextFixture::awaitRequest(window.controller);
        EXPECT_EQ(window.controller->phase(), TextController::Phase::failed(c.message));
        EXPECT_EQ(window.controller->status()->text(), c.message);
        EXPECT_EQ(window.controller->placeholderTitle()->text(), L10n::textSourceErrorTitle());
        EXPECT_TRUE(window.controller->reextractButton()->isEnabled());
        // The earlier text is kept, though no longer shown as the result.
        EXPECT_EQ(window.controller->draft(), sourceFixture);
    }
}

TEST(TextControllerRun, ResultForAHiddenWindowEndsCancelledAndReextractWorksAtOnce) {
    SeededWindow window;
    TextController& text = *window.controller;
    const auto latch = window.startLatched();
    text.window()->hide();
    window.release(latch, QStringLiteral("Result nobody sees"));
    EXPECT_EQ(text.phase().kind, Kind::cancelled);
    EXPECT_FALSE(text.request());
    EXPECT_EQ(text.textView()->exactText(), sourceFixture);

    text.window()->show();
    window.fixture.texts->worker = testing::returning(QStringLiteral("Fresh"));
    text.extractAgain();
    TextFixture::awaitRequest(&text);
    EXPECT_EQ(text.phase().kind, Kind::ready);
    EXPECT_EQ(text.textView()->exactText(), QStringLiteral("Fresh"));
}

TEST(TextControllerRun, EditedTextIsReplacedOnlyWhenTheUserAgrees) {
    SeededWindow window;
    TextController& text = *window.controller;
    text.setFunctionalProbeEnabled(true);
    text.textView()->selectAll();
    text.textView()->insertPlainText(QStringLiteral("Edited source 수정"));
    window.fixture.texts->worker = testing::returning(QStringLiteral("Accepted replacement"));

    text.extractAgain();
    EXPECT_EQ(text.functionalConfirmationCount(), 1);
    EXPECT_FALSE(text.request());
    EXPECT_EQ(text.draft(), QStringLiteral("Edited source 수정"));

    text.setFunctionalReplacementDecision(true);
    text.extractAgain();
    TextFixture::awaitRequest(&text);
    EXPECT_EQ(text.functionalConfirmationCount(), 2);
    EXPECT_EQ(text.draft(), QStringLiteral("Accepted replacement"));
    EXPECT_EQ(text.draft(), text.originalText());
}

TEST(TextControllerRun, EscapeCancelsThenHidesTheWindow) {
    SeededWindow window;
    TextController& text = *window.controller;
    const auto latch = window.startLatched();
    EXPECT_FALSE(text.cancelButton()->isHidden());
    EXPECT_TRUE(text.reextractButton()->isHidden());
    EXPECT_EQ(text.cancelButton()->shortcut(), QKeySequence(Qt::Key_Escape));

    text.cancelOperation();
    EXPECT_EQ(text.phase().kind, Kind::cancelled);
    EXPECT_TRUE(text.window()->isVisible());
    text.cancelOperation();
    EXPECT_FALSE(text.window()->isVisible());
    const auto& translation = static_cast<const SystemTranslationController&>(text.translation());
    EXPECT_TRUE(translation.state().isClosed());
    window.release(latch, QStringLiteral("Late"));
    EXPECT_EQ(text.textView()->exactText(), sourceFixture);

    // Shown again, the same window keeps its text and starts nothing.
    const int recognitions = window.fixture.texts->recognitions;
    window.shot->extractText();
    EXPECT_TRUE(text.window()->isVisible());
    EXPECT_FALSE(text.request());
    EXPECT_EQ(window.fixture.texts->recognitions, recognitions);
}

TEST(TextControllerControls, IdleWindowOffersNothingToCopyOrSave) {
    TextFixture fixture;
    auto latch = std::make_shared<RecognitionLatch>();
    fixture.texts->worker = testing::latched(latch);
    ShotController* shot = fixture.presentShot();
    shot->extractText();
    auto* text = static_cast<TextController*>(shot->textController());
    EXPECT_EQ(text->window()->size(), TextController::contentSize);
    EXPECT_EQ(text->window()->minimumSize(), TextController::minimumContentSize);
    EXPECT_TRUE(text->preciseRegionRow()->isHidden());
    EXPECT_FALSE(text->saveTextButton()->isEnabled());
    EXPECT_FALSE(text->copyButton()->isEnabled());
    EXPECT_TRUE(text->copyQRButton()->isHidden());
    EXPECT_EQ(text->regionFields()[2]->text(), QStringLiteral("320"));
    EXPECT_EQ(text->regionFields()[3]->text(), QStringLiteral("160"));
    EXPECT_EQ(text->dimensions()->text(), L10n::textImageDimensions(320, 160));
    EXPECT_EQ(text->window()->windowTitle(), L10n::textWindowTitle(QStringLiteral("Receipt")));
    runUntil([&] { return latch->entered.load(); });
    EXPECT_EQ(text->phase().kind, Kind::recognizing);
    EXPECT_TRUE(text->textView()->isReadOnly());
    latch->text.resume(QStringLiteral("done"));
    TextFixture::settle(text);
    EXPECT_EQ(text->phase().kind, Kind::ready);
}

// Copies.

TEST(TextControllerCopy, RefusedWritesLeaveThePasteboardAsItWas) {
    SeededWindow window;
    TextController& text = *window.controller;
    InMemoryPasteboard& pasteboard = *window.fixture.pasteboard;
    ASSERT_TRUE(pasteboard.writeItem(PasteboardItem::withString(QStringLiteral("previous"))));
    pasteboard.setRefusesWrites(true);

    text.copyAll();
    EXPECT_EQ(text.status()->text(), L10n::textCopyFailed());
    text.textView()->selectRange({0, 4});
    EXPECT_FALSE(text.copySelection());
    text.copyQR();
    EXPECT_EQ(pasted(pasteboard), QByteArray("previous"));
    EXPECT_EQ(pasteboard.items().size(), 1);
}

TEST(TextControllerCopy, SelectionIsCopiedExactlyAlsoAfterAnEditElsewhere) {
    SeededWindow window;
    TextController& text = *window.controller;
    SourceTextView& view = *text.textView();
    view.selectRange({0, 4});
    ASSERT_TRUE(text.copySelection());
    EXPECT_EQ(pasted(*window.fixture.pasteboard), QString::fromUtf8("첫째 줄").toUtf8());

    // An edit at the end leaves the CR LF before it alone.
    view.moveCursor(QTextCursor::End);
    view.insertPlainText(QStringLiteral("?"));
    EXPECT_EQ(text.draft(), sourceFixture + u'?');
    view.selectAll();
    ASSERT_TRUE(text.copySelection());
    EXPECT_EQ(pasted(*window.fixture.pasteboard), (sourceFixture + u'?').toUtf8());
    text.copyAll();
    EXPECT_EQ(pasted(*window.fixture.pasteboard), (sourceFixture + u'?').toUtf8());
}

TEST(TextControllerCopy, HiddenWindowCopiesNothing) {
    SeededWindow window;
    TextController& text = *window.controller;
    text.windowShouldClose();
    ASSERT_FALSE(text.window()->isVisible());
    const qint64 before = window.fixture.pasteboard->changeCount();
    text.copyAll();
    text.textView()->selectAll();
    EXPECT_FALSE(text.copySelection());
    EXPECT_EQ(window.fixture.pasteboard->changeCount(), before);
}

TEST(TextControllerCopy, CodesCopyOnlyWhileTheyAreCurrent) {
    TextFixture fixture;
    fixture.texts->worker =
        [](RenderSnapshot snapshot,
           TextRecognitionConfiguration configuration) -> Task<TextRecognitionResult> {
        co_return TextRecognitionValue{QStringLiteral("text"),
                                       TextRecognitionIdentity(snapshot),
                                       configuration,
                                       {RecognizedCode{QStringLiteral("https://example.com/a")}}};
    };
    ShotController* shot = fixture.presentShot();
    TextController& text = *fixture.openText(shot);
    EXPECT_FALSE(text.copyQRButton()->isHidden());
    EXPECT_EQ(text.qrSummary()->text(),
              L10n::textQRCount(1) + QStringLiteral(" · https://example.com/a"));

    text.chooseQR(text.copyQRButton());
    EXPECT_EQ(pasted(*fixture.pasteboard), QByteArray("https://example.com/a"));
    const qint64 before = fixture.pasteboard->changeCount();
    text.copyCode(QStringLiteral("https://example.com/other"));
    EXPECT_EQ(fixture.pasteboard->changeCount(), before);

    // Another region makes the codes stale.
    text.regionToggle()->setChecked(true);
    text.regionChanged();
    EXPECT_TRUE(text.copyQRButton()->isHidden());
    EXPECT_EQ(text.status()->text(), L10n::textLanguageChanged());
    text.copyQR();
    text.copyCode(QStringLiteral("https://example.com/a"));
    EXPECT_EQ(fixture.pasteboard->changeCount(), before);
}

// Region.

TEST(TextControllerRegion, DraggedRegionFillsTheFieldsAndMakesTheResultStale) {
    SeededWindow window;
    TextController& text = *window.controller;
    EXPECT_FALSE(text.regionToggle()->isChecked());
    EXPECT_FALSE(text.regionFields()[0]->isEnabled());
    text.regionDragged(PixelRect{12.5, 8, 100, 40.25});
    EXPECT_TRUE(text.regionToggle()->isChecked());
    QStringList shown;
    for (QLineEdit* field : text.regionFields())
        shown.push_back(field->text());
    EXPECT_EQ(shown, QStringList({"12.5", "8", "100", "40.25"}));
    EXPECT_EQ(text.configuration().region, (PixelRect{12.5, 8, 100, 40.25}));
    EXPECT_EQ(text.regionPreview()->region(), text.configuration().region);
    EXPECT_EQ(text.status()->text(), L10n::textLanguageChanged());
    EXPECT_TRUE(text.regionFields()[0]->isEnabled());

    text.regionToggle()->setChecked(false);
    text.regionChanged();
    EXPECT_EQ(text.configuration().region, std::nullopt);
    EXPECT_EQ(text.regionPreview()->region(), std::nullopt);
    EXPECT_EQ(text.status()->text(), L10n::textReady());
}

TEST(TextControllerRegion, RegionWithoutAreaFailsWithTheRecogniserText) {
    TextFixture fixture;
    fixture.texts->worker = productionTextRecognitionWorker();
    ShotController* shot = fixture.presentShot();
    TextController& text = *fixture.openText(shot);
    text.regionDragged(PixelRect{4, 4, 20, 20});
    text.regionFields()[2]->setText(QStringLiteral("0"));
    text.regionChanged();
    text.startFromCurrentImage();
    TextFixture::awaitRequest(&text);
    EXPECT_EQ(text.status()->text(),
              L10n::textRecognitionFailed() + u' ' + errorDescription(DocumentFailure::invalid));
}

// Stored text.

TEST(TextControllerStored, FirstSaveWritesRevisionOneAndTheReopenedWindowRestoresIt) {
    TextFixture fixture;
    fixture.texts->worker = testing::returning(QStringLiteral("Recognised"));
    ShotController* shot = fixture.presentShot();
    const QUuid id = shot->id();
    TextController* text = fixture.openText(shot);
    text->regionDragged(PixelRect{0, 0, 200, 100});
    text->startFromCurrentImage();
    TextFixture::awaitRequest(text);
    text->textView()->moveCursor(QTextCursor::End);
    text->textView()->insertPlainText(QStringLiteral(" and edited\r\n"));

    QSignalSpy changes(fixture.workspace.get(), &ShotWorkspace::libraryDidChange);
    text->saveStoredText();
    TextFixture::settle(text);
    EXPECT_EQ(text->status()->text(), L10n::textStoredSaved());
    EXPECT_EQ(text->storedRevision(), 1u);
    EXPECT_EQ(changes.count(), 1);
    const auto stored = runUntilComplete(fixture.library->storedText(id)).value();
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->revision, 1u);
    EXPECT_EQ(stored->edited, QStringLiteral("Recognised and edited\n"));

    runUntilComplete(shot->closeAndWait());
    ASSERT_EQ(fixture.workspace->shot(id), nullptr);
    bool reopened = false;
    fixture.workspace->reopen(id, [&] { reopened = true; });
    runUntil([&] { return reopened; });
    const int recognitions = fixture.texts->recognitions;
    TextController* again = fixture.openText(fixture.workspace->shot(id));
    EXPECT_EQ(fixture.texts->recognitions, recognitions);
    EXPECT_EQ(again->phase().kind, Kind::ready);
    EXPECT_EQ(again->textView()->exactText(), QStringLiteral("Recognised and edited\n"));
    EXPECT_EQ(again->originalText(), QStringLiteral("Recognised"));
    EXPECT_TRUE(again->regionToggle()->isChecked());
    EXPECT_EQ(again->configuration().region, (PixelRect{0, 0, 200, 100}));
    EXPECT_EQ(again->status()->text(), L10n::textReady());
    EXPECT_EQ(again->storedRevision(), 1u);
}

TEST(TextControllerStored, AWriterInBetweenMakesTheSaveReportAConflict) {
    TextFixture fixture;
    ShotController* shot = fixture.presentShot();
    TextController* text = fixture.openText(shot);
    text->saveStoredText();
    TextFixture::settle(text);
    ASSERT_EQ(text->storedRevision(), 1u);

    DocumentStore::TextSave other{shot->session()->snapshot(),
                                  text->configuration(),
                                  QStringLiteral("other"),
                                  QStringLiteral("other"),
                                  {},
                                  1u};
    ASSERT_TRUE(runUntilComplete(fixture.library->saveText(other)));
    text->textView()->insertPlainText(QStringLiteral("mine "));
    text->saveStoredText();
    TextFixture::settle(text);
    EXPECT_EQ(text->status()->text(), L10n::textStoredConflict());
    EXPECT_EQ(text->storedRevision(), 1u);
    EXPECT_EQ(text->draft(), QStringLiteral("mine Recognised text"));
}

TEST(TextControllerStored, RestoreOvertakenByAReextractKeepsTheStoredRevision) {
    TextFixture fixture;
    ShotController* shot = fixture.presentShot();
    DocumentStore::TextSave earlier{
        shot->session()->snapshot(),
        TextRecognitionConfiguration{{"ko-KR", "en-US"}, true, true, std::nullopt, true},
        QStringLiteral("stored"),
        QStringLiteral("stored"),
        {},
        std::nullopt};
    ASSERT_TRUE(runUntilComplete(fixture.library->saveText(earlier)));

    shot->extractText();
    auto* text = static_cast<TextController*>(shot->textController());
    ASSERT_TRUE(text->isRestoringText());
    text->extractAgain();
    TextFixture::settle(text);
    EXPECT_EQ(text->textView()->exactText(), QStringLiteral("Recognised text"));
    EXPECT_EQ(text->storedRevision(), 1u);

    text->saveStoredText();
    TextFixture::settle(text);
    EXPECT_EQ(text->status()->text(), L10n::textStoredSaved());
    EXPECT_EQ(text->storedRevision(), 2u);
}

TEST(TextControllerStored, UnreadableStoredTextRecognisesAndTheSaveFails) {
    const QByteArray files[] = {QByteArray("{ damaged"), QByteArray(R"({"schemaVersion": 2})"),
                                QByteArray(2'097'153, ' ')};
    for (const QByteArray& bytes : files) {
        SCOPED_TRACE(bytes.left(20).toStdString());
        TextFixture fixture;
        ShotController* shot = fixture.presentShot();
        QFile file(fixture.library->folder(shot->id()) + QStringLiteral("/text.json"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        TextController* text = fixture.openText(shot);
        EXPECT_EQ(fixture.texts->recognitions, 1);
        EXPECT_EQ(text->phase().kind, Kind::ready);
        EXPECT_EQ(text->storedRevision(), std::nullopt);
        text->saveStoredText();
        TextFixture::settle(text);
        EXPECT_EQ(text->status()->text(), L10n::textStoredFailed());
    }
}

// The window's own checks, as the hidden text probe runs them: over a shot that was never
// shown, in a process that shows nothing.
TEST(TextControllerChecks, EveryCheckHoldsAndTheMetricsAreReported) {
    TextFixture fixture;
    const auto asset = ImageAsset::prepareCapture(TextFixture::picture()).value();
    auto session = std::make_shared<DocumentSession>(asset, QStringLiteral("Hidden"));
    ShotWorkspace::Presentation hidden;
    hidden.show = false;
    if (const auto first = fixture.workspace->present(session, hidden))
        runUntilComplete(*first);
    ShotController* shot = fixture.workspace->shot(session->document().id);
    const EditState edits = session->document().edits;
    ChromeEnvironment::shared().setInterfaceProhibited(true);
    const auto pasteboard = std::make_shared<InMemoryPasteboard>();
    const TextController::FunctionalReport report =
        runUntilComplete(TextController::runFunctionalChecks(shot, pasteboard));
    ChromeEnvironment::shared().setInterfaceProhibited(false);

    EXPECT_EQ(report.checks.size(), 22u);
    for (const auto& [name, passed] : report.checks)
        EXPECT_TRUE(passed) << name.toStdString();
    EXPECT_EQ(report.metrics.at(QStringLiteral("source_native_selection_utf16_location")), 0);
    EXPECT_EQ(report.metrics.at(QStringLiteral("source_native_selection_utf16_length")), 4);
    EXPECT_EQ(report.metrics.at(QStringLiteral("source_large_utf8_bytes")), 786'432);
    EXPECT_GE(report.metrics.at(QStringLiteral("source_large_copy_ms")), 0);
    EXPECT_EQ(session->document().edits, edits);
}

TEST(TextControllerChecks, OffscreenPreviewsShowTheirFixture) {
    TextFixture fixture;
    const auto asset = ImageAsset::prepareCapture(TextFixture::picture()).value();
    auto session = std::make_shared<DocumentSession>(asset, QStringLiteral("Hidden"));
    ShotWorkspace::Presentation hidden;
    hidden.show = false;
    if (const auto first = fixture.workspace->present(session, hidden))
        runUntilComplete(*first);
    ShotController* shot = fixture.workspace->shot(session->document().id);
    ChromeEnvironment::shared().setInterfaceProhibited(true);
    const struct {
        TextPreviewFixture fixture;
        Kind phase;
        bool showsSource;
    } cases[] = {
        {TextPreviewFixture::result, Kind::ready, true},
        {TextPreviewFixture::recognizing, Kind::recognizing, false},
        {TextPreviewFixture::extractionError, Kind::failed, false},
        {TextPreviewFixture::editedEmpty, Kind::editedEmpty, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.fixture));
        const auto preview = TextController::makeOffscreenPreview(
            *shot, session->snapshot(), c.fixture, sourceFixture, QStringLiteral("translated"));
        EXPECT_EQ(preview->phase().kind, c.phase);
        EXPECT_EQ(preview->textView()->exactText(), c.showsSource ? sourceFixture : QString());
        EXPECT_FALSE(preview->window()->isVisible());
        EXPECT_EQ(preview->translation().canCopyResult(), c.fixture == TextPreviewFixture::result);
        preview->closeForShot();
    }
    ChromeEnvironment::shared().setInterfaceProhibited(false);
}

} // namespace
} // namespace vistrel
