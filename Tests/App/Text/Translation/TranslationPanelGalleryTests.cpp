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

// The text window with its translation panel in every off-screen fixture, in both looks, into
// WindowGallery/translation-<fixture>-<look>-<language>.png for a person to look at, each
// checked for cut labels on the way. Runs in English and, as AppTests.korean, in Korean.
TEST(TranslationPanelGalleryLabelsFitTests, EveryFixtureInBothLooks) {
    ChromePopupLook::install();
    QDir().mkpath(QStringLiteral("WindowGallery"));
    TextFixture fixture;
    const auto asset = ImageAsset::prepareCapture(TextFixture::picture(640, 240)).value();
    auto session = std::make_shared<DocumentSession>(asset, QStringLiteral("Hidden"));
    ShotWorkspace::Presentation hidden;
    hidden.show = false;
    if (const auto first = fixture.workspace->present(session, hidden))
        runUntilComplete(*first);
    ShotController* shot = fixture.workspace->shot(session->document().id);
    ASSERT_NE(shot, nullptr);
    const QString source = QString::fromUtf8("An English source, including 100% %@ and 한글.");
    const QString translation =
        QString::fromUtf8("번역 결과 👩🏽‍💻\r\n둘째 줄 100% %@");
    const struct {
        TextPreviewFixture fixture;
        const char* name;
    } fixtures[] = {
        {TextPreviewFixture::original, "original"},
        {TextPreviewFixture::result, "result"},
        {TextPreviewFixture::recognizing, "recognizing"},
        {TextPreviewFixture::translating, "translating"},
        {TextPreviewFixture::empty, "empty"},
        {TextPreviewFixture::error, "error"},
        {TextPreviewFixture::cancelled, "cancelled"},
        {TextPreviewFixture::sourceChanged, "source-changed"},
        {TextPreviewFixture::extractionError, "extraction-error"},
        {TextPreviewFixture::imageChanged, "image-changed"},
        {TextPreviewFixture::editedEmpty, "edited-empty"},
    };
    for (const Appearance look : {Appearance::light, Appearance::dark}) {
        ChromeEnvironment::shared().setAppearance(look);
        for (const auto& c : fixtures) {
            SCOPED_TRACE(c.name);
            ChromeEnvironment::shared().setInterfaceProhibited(true);
            const auto preview = TextController::makeOffscreenPreview(
                *shot, session->snapshot(), c.fixture, source, translation);
            ChromeEnvironment::shared().setInterfaceProhibited(false);
            EXPECT_EQ(preview->translation().canCopyResult(),
                      c.fixture == TextPreviewFixture::result);
            EXPECT_EQ(preview->translation().isBusy(),
                      c.fixture == TextPreviewFixture::translating);
            QWidget& window = *preview->window();
            window.setAttribute(Qt::WA_DontShowOnScreen);
            window.show();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            QCoreApplication::processEvents();
            EXPECT_EQ(testing::clippedLabels(window), QStringList());
            const QString file = QStringLiteral("WindowGallery/translation-%1-%2-%3.png")
                                     .arg(QString::fromLatin1(c.name),
                                          look == Appearance::dark ? QStringLiteral("dark")
                                                                   : QStringLiteral("light"),
                                          L10n::language());
            EXPECT_TRUE(window.grab().save(file)) << file.toStdString();
            window.hide();
            preview->closeForShot();
        }
    }
    ChromeEnvironment::shared().setAppearance(Appearance::light);
}

} // namespace
} // namespace vistrel
