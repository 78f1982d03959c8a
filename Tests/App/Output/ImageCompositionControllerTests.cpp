#include "App/Output/Composition/ImageCompositionController.h"

#include "App/Kit/Controls/ChromeTextButton.h"
#include "App/Kit/Controls/KeyboardPopUpButton.h"
#include "App/Output/Composition/CompositionWindow.h"
#include "VistrelKit/Localisation/L10n.h"
#include "VistrelKit/Runtime/EventLoop.h"
#include "VistrelKit/Runtime/ParkedContinuation.h"

#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QTabBar>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace vistrel {
namespace {

using Input = ImageCompositionController::Input;

QByteArray pngOf(int width, int height, QRgb colour) {
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(colour);
    return ImageAsset::pngData(image).value();
}

Input inputOf(const QString& name, int width, int height, QRgb colour) {
    return {name, DocumentAsset::make(pngOf(width, height, colour), QUuid::createUuid()).value()};
}

std::vector<QString> names(const ImageCompositionController& controller) {
    std::vector<QString> all;
    for (const Input& input : controller.inputs())
        all.push_back(input.name);
    return all;
}

class CompositionTests : public ::testing::Test {
protected:
    CompositionTests() {
        controller.onError = [this](const QString& message) { errors.push_back(message); };
    }
    void settle() { runUntilComplete(controller.waitUntilIdle()); }
    QString writeFile(const QString& name, const QByteArray& bytes) {
        QFile file(folder.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    }
    void threeInputs(bool presentUI = false) {
        ASSERT_TRUE(controller.setInputs({inputOf("a", 80, 60, 0xffff0000),
                                          inputOf("b", 64, 60, 0xff00ff00),
                                          inputOf("c", 40, 30, 0xff0000ff)},
                                         presentUI));
        settle();
    }

    ImageCompositionController controller{{[this](QWidget*, auto chosen) -> QDialog* {
        chooser = std::move(chosen);
        return nullptr;
    }}};
    ImageCompositionController::FilesChosen chooser;
    std::vector<QString> errors;
    QTemporaryDir folder;
};

TEST_F(CompositionTests, APreviewShowsTheWholeCompositionSize) {
    threeInputs(true);
    EXPECT_EQ(controller.outputSize(), (PixelSize{80, 182}));
    EXPECT_EQ(controller.window()->status->text(), L10n::compositionDimensions(80, 182, 3));
    EXPECT_TRUE(controller.window()->create->isEnabled());
    const int started = controller.startedPreparations();
    controller.request(false);
    settle();
    EXPECT_EQ(controller.startedPreparations(), started);
}

TEST_F(CompositionTests, FewerThanTwoInputsShowNothingToCreate) {
    ASSERT_TRUE(controller.setInputs({inputOf("a", 10, 10, 0xff000000)}, true));
    settle();
    EXPECT_EQ(controller.startedPreparations(), 0);
    EXPECT_EQ(controller.window()->status->text(), L10n::compositionEmpty());
    EXPECT_FALSE(controller.window()->create->isEnabled());
}

TEST_F(CompositionTests, ListsOfTheWrongLengthAreRefused) {
    EXPECT_FALSE(controller.setInputs({}, false));
    EXPECT_FALSE(controller.setInputs(std::vector(65, inputOf("a", 2, 2, 0xff000000)), false));
    controller.loadSnapshots({}, false);
    QImage pixel(2, 2, QImage::Format_ARGB32_Premultiplied);
    pixel.fill(Qt::red);
    const RenderSnapshot shot = RenderSnapshot::fromImage(
        pixel, ShotDocument::make(QUuid::createUuid(), "Shot", {2, 2}), DocumentAssets::empty());
    controller.loadSnapshots(std::vector(65, shot), false);
    EXPECT_EQ(errors, std::vector(2, errorDescription(DocumentFailure::invalid)));
    EXPECT_FALSE(controller.isLoading());

    // A file chosen onto 64 inputs would make 65: refused, and the 64 stay.
    ASSERT_TRUE(controller.setInputs(std::vector(64, inputOf("a", 2, 2, 0xff000000)), false));
    settle();
    controller.loadFiles({QUrl::fromLocalFile(writeFile("one.png", pngOf(2, 2, 0xff445566)))});
    settle();
    EXPECT_EQ(errors.size(), 3u);
    EXPECT_EQ(controller.inputs().size(), 64u);
}

TEST_F(CompositionTests, IdenticalInputsShareOneAsset) {
    const Input first = inputOf("a", 10, 10, 0xff112233);
    Input again = inputOf("b", 10, 10, 0xff112233);
    ASSERT_NE(first.asset.reference().id(), again.asset.reference().id());
    ASSERT_TRUE(controller.setInputs({first, again}, false));
    EXPECT_EQ(controller.inputs()[1].asset.reference().id(), first.asset.reference().id());
    EXPECT_EQ(names(controller), (std::vector<QString>{"a", "b"}));
}

TEST_F(CompositionTests, OneBadChosenFileKeepsTheInputsGatheredBefore) {
    threeInputs(true);
    const QString good = writeFile("good.png", pngOf(20, 20, 0xff445566));
    const QString bad = writeFile("bad.png", "not an image");
    controller.loadFiles({QUrl::fromLocalFile(good), QUrl::fromLocalFile(bad)});
    settle();
    EXPECT_EQ(errors.size(), 1u);
    EXPECT_EQ(names(controller), (std::vector<QString>{"a", "b", "c"}));
    settle();
    EXPECT_EQ(controller.outputSize(), (PixelSize{80, 182}));

    controller.loadFiles({QUrl::fromLocalFile(good)});
    settle();
    EXPECT_EQ(names(controller), (std::vector<QString>{"a", "b", "c", "good.png"}));
}

TEST_F(CompositionTests, OneChosenFileAloneIsTooFew) {
    const QString one = writeFile("one.png", pngOf(20, 20, 0xff445566));
    controller.loadFiles({QUrl::fromLocalFile(one)});
    settle();
    EXPECT_EQ(errors, std::vector{errorDescription(DocumentFailure::invalid)});
    EXPECT_TRUE(controller.inputs().empty());
}

TEST_F(CompositionTests, OptionsAreLockedWhileALoadRuns) {
    threeInputs(true);
    CompositionWindow* window = controller.window();
    const QString good = writeFile("good.png", pngOf(20, 20, 0xff445566));
    controller.loadFiles({QUrl::fromLocalFile(good)});
    ASSERT_TRUE(controller.isLoading());
    EXPECT_FALSE(window->spacing->isEnabled());
    EXPECT_FALSE(window->mode->isEnabled());
    EXPECT_FALSE(window->alignment->isEnabled());
    window->spacing->setText("40");
    controller.optionsChanged();
    EXPECT_EQ(controller.configuration().spacing, 16);
    EXPECT_EQ(window->spacing->text(), "16");
    settle();
    EXPECT_TRUE(window->spacing->isEnabled());
    window->spacing->setText("40");
    controller.optionsChanged();
    EXPECT_EQ(controller.configuration().spacing, 40);
}

TEST_F(CompositionTests, ASpacingOutOfRangeIsReportedAndTheNextChangePrepares) {
    threeInputs(true);
    controller.window()->spacing->setText("2000");
    controller.optionsChanged();
    settle();
    EXPECT_EQ(errors, std::vector{errorDescription(DocumentFailure::invalid)});
    controller.window()->spacing->setText("no number");
    controller.optionsChanged();
    settle();
    EXPECT_EQ(controller.configuration().spacing, 0);
    EXPECT_EQ(controller.outputSize(), (PixelSize{80, 150}));
}

TEST_F(CompositionTests, DroppedRowsMoveOnlyWithATokenOfThisEpoch) {
    threeInputs(true);
    const QString first = controller.rowToken(0);
    EXPECT_TRUE(controller.acceptDrop(first, 2));
    EXPECT_EQ(names(controller), (std::vector<QString>{"b", "a", "c"}));
    EXPECT_TRUE(controller.acceptDrop(controller.rowToken(1), 3));
    EXPECT_EQ(names(controller), (std::vector<QString>{"b", "c", "a"}));
    const int thumbnails = controller.startedThumbnails();
    settle();
    EXPECT_EQ(controller.startedThumbnails(), thumbnails);
    EXPECT_FALSE(controller.acceptDrop(QStringLiteral("nonsense:1"), 0));

    controller.cancel();
    threeInputs();
    EXPECT_FALSE(controller.acceptDrop(first, 2));
    EXPECT_EQ(names(controller), (std::vector<QString>{"a", "b", "c"}));
}

Task<void> refusingHandOff(int& calls, RenderSnapshot) {
    ++calls;
    throw std::runtime_error("The library is full.");
    co_return;
}

TEST_F(CompositionTests, AFailedHandOffKeepsTheInputsAndCreateTriesAgain) {
    int calls = 0;
    controller.onComplete = [&](RenderSnapshot document) {
        return refusingHandOff(calls, std::move(document));
    };
    threeInputs(true);
    controller.createClicked();
    settle();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(errors.size(), 1u);
    EXPECT_EQ(controller.inputs().size(), 3u);
    EXPECT_FALSE(controller.isCreating());
    controller.createClicked();
    settle();
    EXPECT_EQ(calls, 2);
}

Task<void> storedHandOff(std::vector<RenderSnapshot>& stored, const ParkedContinuation<>& held,
                         RenderSnapshot document) {
    co_await held;
    stored.push_back(std::move(document));
}

TEST_F(CompositionTests, CancelWaitsForAHandOffAlreadyUnderWay) {
    std::vector<RenderSnapshot> stored;
    const ParkedContinuation<> held;
    controller.onComplete = [&](RenderSnapshot document) {
        return storedHandOff(stored, held, std::move(document));
    };
    threeInputs(true);
    controller.createClicked();
    runUntil([&] { return held.isParked(); });
    controller.cancel();
    held.resume();
    settle();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].document().content, DocumentContentKind::composition);
    EXPECT_EQ(stored[0].document().pixelSize, (PixelSize{80, 182}));
    EXPECT_TRUE(controller.inputs().empty());
    EXPECT_FALSE(controller.window()->isVisible());
}

TEST_F(CompositionTests, ClosingWhileTheDocumentIsPreparedHandsNothingOff) {
    int calls = 0;
    controller.onComplete = [&](RenderSnapshot document) {
        return refusingHandOff(calls, std::move(document));
    };
    threeInputs(true);
    controller.createClicked();
    controller.window()->close();
    settle();
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(controller.inputs().empty());
    EXPECT_TRUE(errors.empty());
}

} // namespace
} // namespace vistrel
