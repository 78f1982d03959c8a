#include "App/Output/Export/ImageExportController.h"

#include "App/Kit/LabelFit.h"
#include "ExportTestHost.h"
#include "Support/UnprivilegedUser.h"

#include "App/Editor/Canvas/EditorCanvas.h"
#include "App/Kit/Controls/ChromeTextButton.h"
#include "App/Kit/Controls/KeyboardPopUpButton.h"
#include "App/Kit/Controls/KeyboardSlider.h"
#include "App/Output/Export/ColorWell.h"
#include "App/Output/Export/ExportFileOptions.h"
#include "App/Output/Export/TransparencyPreview.h"
#include "App/Output/PreviewImageView.h"
#include "VistrelKit/Localisation/L10n.h"
#include "VistrelKit/Runtime/EventLoop.h"

#include <QDir>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QTabBar>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace vistrel {
namespace {

using namespace vistrel::testing;
using Format = ImageExportRecipe::Format;

class ExportWindowTests : public ::testing::Test {
protected:
    void open(const RenderSnapshot& shot = exportFixture()) {
        host = std::make_shared<ExportTestHost>(shot);
        host->defaults = defaults;
        ImageExportController::Services services{defaults, chooser(), imageChooser(), {}};
        controller = ImageExportController::make(host, shot, std::move(services)).value();
        controller->onClose = [this] { ++closes; };
    }
    ImageExportController::DestinationChooser chooser() {
        return [this](QWidget*, const ImageExportController::DestinationRequest& request,
                      ImageExportController::Chosen chosen) -> QDialog* {
            requests.push_back(request);
            pendingDestination = std::move(chosen);
            return nullptr;
        };
    }
    ImageExportController::ImageChooser imageChooser() {
        return [this](QWidget*, ImageExportController::Chosen chosen) -> QDialog* {
            pendingImage = std::move(chosen);
            return nullptr;
        };
    }
    void type(QLineEdit* field, const QString& text) {
        field->setText(text);
        controller->changeSize(field);
    }
    void selectFormat(Format format) {
        controller->fileOptions()->format()->setCurrentIndex(format == Format::png ? 0 : 1);
        controller->changeFormat();
    }
    void waitForPreviews() { runUntilComplete(controller->previewsIdle()); }
    ExportFileOptions& options() { return *controller->fileOptions(); }
    QString status() { return controller->status()->text(); }

    std::shared_ptr<UserDefaults> defaults = UserDefaults::inMemory();
    std::shared_ptr<ExportTestHost> host;
    std::unique_ptr<ImageExportController> controller;
    std::vector<ImageExportController::DestinationRequest> requests;
    ImageExportController::Chosen pendingDestination;
    ImageExportController::Chosen pendingImage;
    int closes = 0;
    QTemporaryDir folder;
};

TEST_F(ExportWindowTests, StoredChoicesAreUsedOnlyWhenValid) {
    const struct {
        const char* format;
        UserDefaultsValue quality;
        bool jpeg;
        const char* percent;
    } cases[] = {
        {"JPEG", 1.2, false, "90%"},
        {"jpeg", 0.5, true, "50%"},
        {"png", "high", false, "90%"},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(defaults->set("export.format", c.format));
        ASSERT_TRUE(defaults->set("export.quality", c.quality));
        open();
        EXPECT_EQ(options().selectedFormat() == Format::jpeg, c.jpeg) << c.format;
        EXPECT_EQ(options().qualityValue()->text(), c.percent) << c.format;
        for (QWidget* row : options().jpegRows())
            EXPECT_EQ(!row->isHidden(), c.jpeg) << c.format;
        EXPECT_TRUE(options().aspect()->isChecked());
    }
}

TEST_F(ExportWindowTests, ARememberedFreeAspectIsTheSizesFromTheStart) {
    ASSERT_TRUE(defaults->set("export.keepsAspect", false));
    open();
    EXPECT_FALSE(options().aspect()->isChecked());
    EXPECT_FALSE(controller->dimensions().keepsAspect);
    // A new width leaves the height as it was.
    type(options().width(), "400");
    EXPECT_EQ(controller->dimensions().pixels(), (PixelSize{400, 600}));
    EXPECT_EQ(options().height()->text(), "600");
}

// Runs in English and, as AppTests.korean, in Korean.
TEST_F(ExportWindowTests, LabelsFitTheirFramesInEveryTab) {
    open();
    selectFormat(Format::jpeg);
    QWidget* window = controller->window();
    ASSERT_NE(window, nullptr);
    window->show();
    QCoreApplication::processEvents();
    EXPECT_EQ(testing::clippedLabels(options()), QStringList());
    EXPECT_EQ(testing::clippedLabels(*window), QStringList());
    window->hide();
    waitForPreviews();
}

TEST_F(ExportWindowTests, SizeFieldsAcceptOnlyPlainIntegers) {
    open();
    QLineEdit* width = options().width();
    type(width, "-2");
    EXPECT_EQ(width->text(), "-2");
    EXPECT_EQ(status(), L10n::uiInvalidExport());
    EXPECT_EQ(controller->dimensions().pixels(), (PixelSize{800, 600}));
    EXPECT_FALSE(controller->makeRecipe());

    type(width, "+400");
    EXPECT_EQ(controller->makeRecipe()->pixelSize(), (PixelSize{400, 300}));
    EXPECT_EQ(options().height()->text(), "300");
    for (const char* refused : {" 300", "3e2", "99999999999999999999"}) {
        type(width, refused);
        EXPECT_EQ(controller->dimensions().pixels(), (PixelSize{400, 300})) << refused;
    }
}

TEST_F(ExportWindowTests, PreviewsAreBoundedAndIdenticalRequestsAreNotRenderedAgain) {
    open(exportFixture(4'000, 1'000));
    waitForPreviews();
    EXPECT_EQ(controller->preview()->image().size(), QSize(1'200, 300));
    const int started = controller->startedPreviews();
    for (int i = 0; i < 50; ++i)
        controller->updateDimensions();
    waitForPreviews();
    EXPECT_EQ(controller->startedPreviews(), started);

    for (int width = 201; width <= 250; ++width)
        type(options().width(), QString::number(width));
    waitForPreviews();
    EXPECT_LT(controller->startedPreviews() - started, 3);
    EXPECT_EQ(controller->dimensions().pixels().width, 250);
    EXPECT_EQ(controller->preview()->image().size(), QSize(250, 63));
}

TEST_F(ExportWindowTests, FormatRowsAndTheFlatFillFollowTheFormat) {
    open();
    options().matte()->setColor(QColor::fromRgbF(0.2, 0.4, 0.6));
    selectFormat(Format::jpeg);
    EXPECT_EQ(controller->previewHost()->flatColor(), options().matte()->color());
    const auto jpeg = controller->makeRecipe().value();
    EXPECT_EQ(jpeg.format(), Format::jpeg);
    EXPECT_EQ(jpeg.background().hexRGB().toLower(), "#336699");
    selectFormat(Format::png);
    EXPECT_EQ(controller->previewHost()->flatColor(), std::nullopt);
    EXPECT_TRUE(options().jpegRows().front()->isHidden());
    EXPECT_EQ(controller->makeRecipe()->quality(), 0.9);
}

TEST_F(ExportWindowTests, TheDraftChangesTheShotOnlyThroughApply) {
    open();
    OutputFrame frame;
    ASSERT_TRUE(controller->canvas().setOutputStyle(OutputStyle{{}, frame}, {}));
    EXPECT_TRUE(controller->draft().document().edits.output);
    EXPECT_FALSE(host->session->document().edits.output);
    waitForPreviews();
    EXPECT_EQ(controller->dimensions().base(), (PixelSize{896, 696}));

    controller->applyAppearance();
    EXPECT_EQ(status(), L10n::uiApplied());
    EXPECT_EQ(host->session->document().edits.output, controller->draft().document().edits.output);

    EditState edited = host->session->document().edits;
    edited.crop = PixelRect{0, 0, 100, 100};
    ASSERT_TRUE(host->session->commit(edited));
    frame.padding = 10;
    ASSERT_TRUE(controller->canvas().setOutputStyle(OutputStyle{{}, frame}, {}));
    controller->applyAppearance();
    EXPECT_EQ(status(), L10n::uiInvalidExport());
    EXPECT_EQ(host->session->document().edits.output->frame->padding, 48);
}

TEST_F(ExportWindowTests, BusyLocksTheControlsAndTheWindow) {
    open();
    controller->setBusy(true);
    EXPECT_FALSE(options().width()->isEnabled());
    EXPECT_FALSE(options().format()->isEnabled());
    EXPECT_FALSE(controller->tabs()->isEnabled());
    EXPECT_FALSE(controller->saveButton()->isEnabled());
    type(options().width(), "100");
    EXPECT_EQ(controller->dimensions().pixels().width, 800);
    controller->cancel();
    EXPECT_FALSE(controller->window()->close());
    EXPECT_FALSE(controller->isRetired());
    controller->setBusy(false);
    controller->cancel();
    EXPECT_TRUE(controller->isRetired());
    EXPECT_EQ(closes, 1);
}

TEST_F(ExportWindowTests, ASuccessfulJPEGSaveStoresTheChoicesAndCloses) {
    open(exportFixture(800, 600, "a/b/c"));
    selectFormat(Format::jpeg);
    options().quality()->setValue(70);
    controller->exportImage();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].proposedName, "a-b-c.jpg");
    EXPECT_TRUE(controller->isBusy());
    const QString path = folder.filePath("a-b-c.jpg");
    pendingDestination(QUrl::fromLocalFile(path));
    EXPECT_EQ(status(), L10n::guideSaving());
    runUntilComplete(host->exports.waitForPending());
    EXPECT_EQ(QImageReader(path).format(), "jpeg");
    EXPECT_EQ(defaults->string("export.format"), "jpeg");
    EXPECT_EQ(defaults->doubleValue("export.quality"), 0.7);
    EXPECT_EQ(host->successes, 1);
    EXPECT_TRUE(controller->isRetired());
    EXPECT_EQ(closes, 1);

    open();
    EXPECT_EQ(options().selectedFormat(), Format::jpeg);
    EXPECT_EQ(options().qualityValue()->text(), "70%");
    selectFormat(Format::png);
    controller->exportImage();
    pendingDestination(QUrl::fromLocalFile(folder.filePath("shot.png")));
    runUntilComplete(host->exports.waitForPending());
    EXPECT_EQ(defaults->string("export.format"), "png");
    EXPECT_EQ(defaults->doubleValue("export.quality"), 0.9);
}

TEST_F(ExportWindowTests, TheDialogOpensInTheOutputFolderUnlessItCannotBeUsed) {
    const UnprivilegedUser user;
    ASSERT_TRUE(user.isActive());
    QTemporaryDir base;
    const QString output = base.filePath("Output");
    ASSERT_TRUE(QDir().mkpath(output));
    const QByteArray path = output.toLocal8Bit();
    open();
    ASSERT_TRUE(host->folders->select(QUrl::fromLocalFile(output)));
    using Failure = OutputFolderPreferences::Failure;
    const struct {
        const char* name;
        std::function<void()> change;
        QString directory;
        std::optional<Failure> failure;
    } cases[] = {
        {"usable", [] {}, output, std::nullopt},
        {"read-only", [&] { ASSERT_EQ(chmod(path.constData(), 0555), 0); }, {}, Failure::denied},
        {"removed",
         [&] {
             ASSERT_EQ(chmod(path.constData(), 0755), 0);
             ASSERT_TRUE(QDir(output).removeRecursively());
         },
         {},
         Failure::missing},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.change();
        requests.clear();
        controller->exportImage();
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0].directory, c.directory);
        EXPECT_EQ(host->folders->activeLeaseCount(), c.failure ? 0 : 1);
        if (c.failure) {
            EXPECT_EQ(host->folders->status().failure, *c.failure);
        }
        pendingDestination(std::nullopt);
        EXPECT_FALSE(controller->isBusy());
        EXPECT_EQ(host->folders->activeLeaseCount(), 0);
    }
}

TEST_F(ExportWindowTests, AFailedWriteKeepsTheWindowOpenWithATrueMessage) {
    open();
    selectFormat(Format::jpeg);
    controller->exportImage();
    pendingDestination(QUrl::fromLocalFile(folder.filePath("shot.png")));
    runUntilComplete(host->exports.waitForPending());
    EXPECT_EQ(status(), L10n::uiInvalidExport());
    EXPECT_EQ(host->failures, std::vector{L10n::uiInvalidExport()});
    EXPECT_FALSE(controller->isRetired());
    EXPECT_FALSE(controller->isBusy());
    EXPECT_TRUE(options().width()->isEnabled());
    EXPECT_FALSE(defaults->string("export.format"));
}

TEST_F(ExportWindowTests, CancellingTheDialogWritesNothingAndSaveAndCloseClosesTheShot) {
    open();
    controller->exportImage();
    pendingDestination(std::nullopt);
    EXPECT_FALSE(controller->isBusy());
    EXPECT_EQ(host->exports.pendingCount(), 0);

    host->saveAndClose = true;
    controller->exportImage();
    pendingDestination(QUrl::fromLocalFile(folder.filePath("shot.png")));
    runUntilComplete(host->exports.waitForPending());
    EXPECT_TRUE(controller->isRetired());
    EXPECT_TRUE(host->closed);
}

TEST_F(ExportWindowTests, ABackgroundImageNamedLikeAPNGButAPipeIsRefusedAtOnce) {
    open();
    const QString pipe = folder.filePath("pipe");
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(pipe, folder.filePath("background.png")));
    controller->chooseBackgroundImage();
    ASSERT_TRUE(pendingImage);
    pendingImage(QUrl::fromLocalFile(folder.filePath("background.png")));
    runUntil([&] { return status() == errorDescription(DocumentFailure::invalid); });
    EXPECT_FALSE(controller->draft().document().edits.output);

    QImage picture(30, 20, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(folder.filePath("real.png")));
    controller->chooseBackgroundImage();
    pendingImage(QUrl::fromLocalFile(folder.filePath("real.png")));
    runUntil([&] { return controller->draft().document().edits.output.has_value(); });
    const OutputFrame& frame = *controller->draft().document().edits.output->frame;
    EXPECT_EQ(frame.background, OutputFrame::Background::image);
    EXPECT_EQ(frame.image->pixelSize(), (PixelSize{30, 20}));
}

} // namespace
} // namespace vistrel
