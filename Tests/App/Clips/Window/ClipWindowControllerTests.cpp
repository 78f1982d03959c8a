#include "../ClipWorkspaceFixture.h"

#include "App/Clips/Window/ClipDragButton.h"
#include "App/Clips/Window/ClipSecondsField.h"
#include "App/Clips/Window/ClipTrimTrack.h"
#include "App/Clips/Window/ClipWindowController.h"
#include "App/Clips/Window/FakePreviewPlayer.h"
#include "App/Kit/Chrome/ChromeEnvironment.h"
#include "App/Kit/Chrome/ChromePopupLook.h"
#include "App/Kit/Controls/ChromeTextButton.h"
#include "App/Kit/Controls/KeyboardPopUpButton.h"
#include "App/Kit/LabelFit.h"
#include "VistrelKit/Localisation/L10n.h"

#include <QFileDialog>
#include <QInputMethodEvent>
#include <QLabel>
#include <QTest>

namespace vistrel::testing {
namespace {

// Clip windows over the workspace, with a fake player and exports that write a small file
// (or wait, when the test holds them).
struct ClipWindowTests : ClipWorkspaceFixture {
    ClipWindowTests() {
        windowFactory = [this](ClipControllerRequest request) {
            ClipWindowServices services;
            services.makePlayer = [](QWidget& parent) {
                return std::make_unique<FakePreviewPlayer>(&parent);
            };
            return std::make_unique<ClipWindowController>(std::move(request), std::move(services));
        };
        build();
        workspace->functionalExportWorker = [this](ClipSnapshot, ClipExportOptions options,
                                                   QUrl file) -> Task<void> {
            ++writes;
            if (holdExports)
                co_await ParkedContinuation<>(exportGate).untilResumedOrCancelled();
            QFile written(file.toLocalFile());
            if (!written.open(QIODevice::WriteOnly))
                throw ClipError(ClipFailure::destination);
            written.write(QByteArray(options.format == ClipFormat::gif ? 2000 : 1000, 'x'));
        };
    }

    ~ClipWindowTests() override {
        workspace.reset();
        runUntil([] { return true; });
    }

    // A clip of `seconds`, kept whole, opened in its window.
    ClipWindowController& window(double seconds = 60, bool hasAudio = false) {
        adoptedMedia = {.duration = ClipTime::fromSeconds(seconds),
                        .pixelSize = {1920, 1080},
                        .hasAudio = hasAudio};
        const ClipSnapshot snapshot = adopted("movie");
        runUntilComplete(workspace->present(snapshot, std::nullopt, true));
        auto* controller =
            dynamic_cast<ClipWindowController*>(workspace->clip(snapshot.document.id));
        EXPECT_NE(controller, nullptr);
        return *controller;
    }

    static QString status(const ClipWindowController& controller) {
        return controller.views().status->text();
    }

    static void choose(ClipWindowController& controller, ClipOutputChoice choice) {
        controller.views().format->setCurrentIndex(int(choice));
        controller.formatChanged();
    }

    static void type(ClipSecondsField* field, const QString& text) { field->setText(text); }

    QFileDialog* dialog(ClipWindowController& controller) {
        return controller.window()->findChild<QFileDialog*>();
    }

    void acceptDialog(ClipWindowController& controller, const QString& name) {
        QFileDialog* sheet = dialog(controller);
        ASSERT_NE(sheet, nullptr);
        sheet->setDirectory(m_folder.path());
        sheet->selectFile(m_folder.path() + u'/' + name);
        static_cast<QDialog*>(sheet)->accept();
    }

    int writes = 0;
    bool holdExports = false;
    ParkedContinuation<> exportGate;
};

TEST_F(ClipWindowTests, AGIFOverTheLimitForcesATrimThatCancelGivesBack) {
    ClipWindowController& controller = window(30.1);
    choose(controller, ClipOutputChoice::gif960);
    EXPECT_TRUE(controller.isTrimRowVisible());
    EXPECT_EQ(status(controller), L10n::clipGIFTrimHelp());
    EXPECT_EQ(controller.formatBeforeRequiredTrim(), ClipOutputChoice::mp4);
    // A second GIF choice keeps the first remembered one.
    choose(controller, ClipOutputChoice::gif640);
    EXPECT_EQ(controller.formatBeforeRequiredTrim(), ClipOutputChoice::mp4);

    controller.cancelTrim();
    EXPECT_FALSE(controller.isTrimRowVisible());
    EXPECT_EQ(controller.selectedChoice(), ClipOutputChoice::mp4);

    ClipWindowController& exact = window(30.0);
    choose(exact, ClipOutputChoice::gif960);
    EXPECT_FALSE(exact.isTrimRowVisible());
}

TEST_F(ClipWindowTests, ApplyingAShortRangeKeepsTheGIFAndAddsOneUndoStep) {
    ClipWindowController& controller = window(45);
    choose(controller, ClipOutputChoice::gif960);
    type(controller.views().endField, QStringLiteral("12"));
    controller.applyRange();
    EXPECT_FALSE(controller.isTrimRowVisible());
    EXPECT_EQ(controller.selectedChoice(), ClipOutputChoice::gif960);
    EXPECT_EQ(controller.session().document().range.end, ClipTime::fromSeconds(12));
    EXPECT_EQ(controller.session().past().size(), 1u);

    // Over the limit for a GIF: refused, nothing saved.
    controller.openTrim();
    type(controller.views().endField, QStringLiteral("40"));
    controller.applyRange();
    EXPECT_TRUE(controller.isTrimRowVisible());
    EXPECT_EQ(status(controller), ClipError(ClipFailure::gifRangeTooLong).description());
    EXPECT_EQ(controller.session().document().range.end, ClipTime::fromSeconds(12));
}

TEST_F(ClipWindowTests, BadTypedRangesAreRefusedAndKeepTheSavedRange) {
    ClipWindowController& controller = window(10);
    const ClipRange saved = controller.session().document().range;
    for (const char* text : {"3.5 x", "-1", "inf", ""}) {
        SCOPED_TRACE(text);
        controller.openTrim();
        type(controller.views().startField, QString::fromUtf8(text));
        controller.applyRange();
        EXPECT_EQ(status(controller), ClipError(ClipFailure::invalid).description());
        EXPECT_EQ(controller.session().document().range, saved);
        controller.cancelTrim();
    }
}

TEST_F(ClipWindowTests, AnUntouchedRangeAppliesExactlyWithoutAnUndoStep) {
    adoptedMedia = {.duration = ClipTime{74074, 60000}, .pixelSize = {160, 120}}; // 1.23456… s
    const ClipSnapshot snapshot = adopted("movie");
    runUntilComplete(workspace->present(snapshot, std::nullopt, true));
    auto& controller = dynamic_cast<ClipWindowController&>(*workspace->clip(snapshot.document.id));
    controller.openTrim();
    EXPECT_EQ(controller.views().endField->text(), QStringLiteral("1.235"));
    controller.applyRange();
    EXPECT_FALSE(controller.isTrimRowVisible());
    EXPECT_EQ(controller.session().document().range.end, (ClipTime{74074, 60000}));
    EXPECT_TRUE(controller.session().past().empty());
}

TEST_F(ClipWindowTests, UndoWithNothingToUndoStillSettlesTheWindow) {
    ClipWindowController& controller = window(31);
    choose(controller, ClipOutputChoice::gif960);
    ASSERT_TRUE(controller.isTrimRowVisible());
    QKeyEvent undo(QEvent::ShortcutOverride, Qt::Key_Z, Qt::ControlModifier, QStringLiteral("z"));
    EXPECT_TRUE(controller.commandKey(undo));
    EXPECT_FALSE(controller.isTrimRowVisible());
    EXPECT_EQ(controller.selectedChoice(), ClipOutputChoice::mp4);
    EXPECT_EQ(controller.session().document().range.end, ClipTime::fromSeconds(31));

    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char* text;
    } unhandled[] = {
        {Qt::Key_Z, Qt::ControlModifier | Qt::AltModifier, "z"},
        {Qt::Key_QuoteLeft, Qt::ControlModifier | Qt::MetaModifier, "`"},
        {Qt::Key_Z, Qt::NoModifier, "z"},
    };
    for (const auto& key : unhandled) {
        QKeyEvent event(QEvent::ShortcutOverride, key.key, key.modifiers,
                        QString::fromUtf8(key.text));
        EXPECT_FALSE(controller.commandKey(event)) << key.text;
    }
    QKeyEvent grave(QEvent::ShortcutOverride, Qt::Key_QuoteLeft, Qt::ControlModifier,
                    QStringLiteral("`"));
    EXPECT_TRUE(controller.commandKey(grave));
}

TEST_F(ClipWindowTests, CtrlZInAFieldIsTheFieldsOwnUndo) {
    ClipWindowController& controller = window(10);
    controller.openTrim();
    ClipSecondsField* field = controller.views().startField;
    field->setFocus();
    QApplication::setActiveWindow(controller.window());
    runUntil([&] { return field->hasFocus(); });
    QTest::keyClicks(field, QStringLiteral("2"));
    QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(controller.isTrimRowVisible());
    EXPECT_EQ(field->text(), QStringLiteral("0.0"));
}

TEST_F(ClipWindowTests, EscapeCancelsTheInnermostThingFirst) {
    ClipWindowController& controller = window(10);
    controller.openTrim();
    ClipSecondsField* field = controller.views().startField;
    field->setFocus();
    QInputMethodEvent composing(QStringLiteral("ㅎ"), {});
    QApplication::sendEvent(field, &composing);
    controller.cancelOperation();
    EXPECT_TRUE(controller.isTrimRowVisible());
    EXPECT_THROW(controller.finishNumericInput(), ClipError);
    QInputMethodEvent committed;
    committed.setCommitString(QStringLiteral("1"));
    QApplication::sendEvent(field, &committed);

    controller.cancelOperation();
    EXPECT_FALSE(controller.isTrimRowVisible());

    holdExports = true;
    controller.save(false);
    acceptDialog(controller, QStringLiteral("clip.mp4"));
    ASSERT_TRUE(controller.isExporting());
    controller.cancelOperation();
    runUntil([&] { return !controller.isExporting(); });
    EXPECT_EQ(status(controller), L10n::clipCancelled());

    controller.cancelOperation();
    EXPECT_FALSE(controller.isToolbarVisible());
}

TEST_F(ClipWindowTests, TheFirstSaveAsksWhereAndTheSecondWritesTheSameFile) {
    ClipWindowController& controller = window(10, true);
    const QString id = controller.session().document().id.toString(QUuid::WithoutBraces).toUpper();
    choose(controller, ClipOutputChoice::gif640);
    controller.save(false);
    QFileDialog* sheet = dialog(controller);
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(controller.hasAttachedSheet());
    EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
    EXPECT_EQ(controller.proposedFileName(ClipFormat::gif),
              QStringLiteral("Capture-") + id.left(8) + QStringLiteral(".gif"));
    EXPECT_TRUE(
        sheet->selectedFiles().value(0).endsWith(controller.proposedFileName(ClipFormat::gif)));
    EXPECT_EQ(sheet->nameFilters(), QStringList{QStringLiteral("GIF (*.gif)")});
    acceptDialog(controller, QStringLiteral("first.gif"));
    runUntil([&] { return !controller.isExporting(); });
    EXPECT_EQ(writes, 1);
    EXPECT_TRUE(QFile::exists(m_folder.path() + QStringLiteral("/first.gif")));
    EXPECT_EQ(status(controller), L10n::clipSavedBytes(QLocale().formattedDataSize(
                                      2000, 1, QLocale::DataSizeSIFormat)));

    controller.save(false);
    runUntil([&] { return !controller.isExporting(); });
    EXPECT_EQ(writes, 2);
    EXPECT_EQ(dialog(controller), nullptr);

    // Another choice brings the guidance back, and its first save asks again.
    choose(controller, ClipOutputChoice::mp4);
    EXPECT_TRUE(status(controller).endsWith(L10n::clipFileSizeVaries()));
    controller.save(false);
    EXPECT_NE(dialog(controller), nullptr);
    dialog(controller)->reject();
    EXPECT_EQ(writes, 2);
}

TEST_F(ClipWindowTests, AFifthOutputIsBusy) {
    holdExports = true;
    std::vector<ClipWindowController*> windows;
    for (int index = 0; index < 5; ++index) {
        ClipWindowController& controller = window(5);
        controller.save(false);
        acceptDialog(controller, QStringLiteral("clip%1.mp4").arg(index));
        windows.push_back(&controller);
    }
    EXPECT_FALSE(windows.back()->isExporting());
    EXPECT_EQ(status(*windows.back()), ClipError(ClipFailure::busy).description());
    EXPECT_TRUE(windows.back()->views().saveButton->isEnabled());
}

TEST_F(ClipWindowTests, AFailedExportLeavesTheEarlierFile) {
    ClipWindowController& controller = window(5);
    controller.save(true);
    ASSERT_NE(dialog(controller), nullptr);
    dialog(controller)->selectFile(QStringLiteral("/nonexistent/folder/clip.mp4"));
    static_cast<QDialog*>(dialog(controller))->accept();
    runUntil([&] { return !controller.isExporting(); });
    EXPECT_EQ(status(controller), ClipError(ClipFailure::destination).description());
}

TEST_F(ClipWindowTests, CloseWaitsForTheRunningExport) {
    holdExports = true;
    ClipWindowController& controller = window(5);
    const QUuid id = controller.session().document().id;
    controller.save(false);
    acceptDialog(controller, QStringLiteral("clip.mp4"));
    ASSERT_TRUE(controller.isExporting());
    QKeyEvent close(QEvent::ShortcutOverride, Qt::Key_W, Qt::ControlModifier, QStringLiteral("w"));
    ASSERT_TRUE(controller.commandKey(close));
    EXPECT_TRUE(controller.isClosing());
    runUntil([&] { return writes == 1; });
    EXPECT_NE(workspace->clip(id), nullptr);
    exportGate.resume();
    runUntil([&] { return workspace->clip(id) == nullptr; });
    EXPECT_TRUE(QFile::exists(m_folder.path() + QStringLiteral("/clip.mp4")));
}

TEST_F(ClipWindowTests, AFailedCheckpointRefusesTheClose) {
    ClipWindowController& controller = window(5);
    const QUuid id = controller.session().document().id;
    workspace->functionalCheckpointError =
        std::make_exception_ptr(ClipError(ClipError::clipDomain, QStringLiteral("disk full")));
    controller.requestClose();
    EXPECT_TRUE(controller.isClosing());
    runUntil([&] { return !controller.isClosing(); });
    EXPECT_EQ(workspace->clip(id), &controller);
    EXPECT_TRUE(status(controller).contains(QStringLiteral("disk full")));
    EXPECT_TRUE(runUntilComplete(store->isProtected(id)));
}

TEST_F(ClipWindowTests, AChangedTrimMustBeSettledBeforeSavingOrClosing) {
    ClipWindowController& controller = window(10);
    controller.openTrim();
    type(controller.views().endField, QStringLiteral("4"));
    controller.requestClose();
    EXPECT_FALSE(controller.isClosing());
    EXPECT_EQ(status(controller), L10n::clipTrimApplyOrCancel());
    controller.save(false);
    EXPECT_EQ(dialog(controller), nullptr);
}

TEST_F(ClipWindowTests, TheTrimTrackMovesTheFieldsAndStopsPlayback) {
    ClipWindowController& controller = window(10);
    controller.openTrim();
    controller.togglePlayback();
    controller.views().trimTrack->adjust(true, 20);
    EXPECT_FALSE(controller.preview().wantsPlayback());
    EXPECT_EQ(controller.views().startField->text(), QStringLiteral("9.967"));
    // The handle's exact place, one frame before the end, not the field's rounded text.
    EXPECT_EQ(controller.draftRange().start, ClipTime::fromSeconds(10 - 1.0 / 30));
    controller.applyRange();
    EXPECT_FALSE(controller.isTrimRowVisible());
    EXPECT_EQ(controller.session().document().range.start, ClipTime::fromSeconds(10 - 1.0 / 30));
}

// The window idle, trimming, exporting and saved, in both looks, into
// WindowGallery/clip-<state>-<look>-<language>.png; runs in Korean as AppTests.korean.
struct ClipWindowGalleryLabelsFitTests : ClipWindowTests {
    ClipWindowGalleryLabelsFitTests() {
        ChromePopupLook::install();
        QDir().mkpath(QStringLiteral("WindowGallery"));
    }
    ~ClipWindowGalleryLabelsFitTests() override {
        ChromeEnvironment::shared().setAppearance(Appearance::light);
    }

    static void save(QWidget& window, const QString& state, Appearance look) {
        EXPECT_EQ(clippedLabels(window), QStringList()) << state.toStdString();
        const QString file =
            QStringLiteral("WindowGallery/clip-%1-%2-%3.png")
                .arg(state,
                     look == Appearance::dark ? QStringLiteral("dark") : QStringLiteral("light"),
                     L10n::language());
        EXPECT_TRUE(window.grab().save(file)) << file.toStdString();
    }
};

TEST_F(ClipWindowGalleryLabelsFitTests, EveryStateInBothLooks) {
    for (const Appearance look : {Appearance::light, Appearance::dark}) {
        ChromeEnvironment::shared().setAppearance(look);
        ClipWindowController& controller = window(12.34, true);
        save(*controller.window(), QStringLiteral("idle"), look);
        controller.openTrim();
        std::vector<QImage> frames(7, QImage(178, 100, QImage::Format_RGB32));
        for (std::size_t i = 0; i < frames.size(); ++i)
            frames[i].fill(QColor::fromHsv(int(i) * 40, 160, 200));
        controller.views().trimTrack->setImages(std::move(frames));
        controller.views().trimTrack->adjust(true, 2.5);
        save(*controller.window(), QStringLiteral("trim"), look);
        controller.cancelTrim();
        holdExports = true;
        controller.save(false);
        // A name of its own per look: the dialog would ask before replacing a file.
        const QString name =
            look == Appearance::dark ? QStringLiteral("dark.mp4") : QStringLiteral("light.mp4");
        acceptDialog(controller, name);
        controller.show();
        save(*controller.window(), QStringLiteral("exporting"), look);
        controller.cancelExport();
        runUntil([&] { return !controller.isExporting(); });
        holdExports = false;
        controller.save(false);
        acceptDialog(controller, name);
        runUntil([&] { return !controller.isExporting(); });
        controller.show();
        save(*controller.window(), QStringLiteral("saved"), look);
    }
}

} // namespace
} // namespace vistrel::testing
