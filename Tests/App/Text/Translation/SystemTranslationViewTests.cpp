#include "App/Text/Translation/SystemTranslationController.h"

#include "App/Kit/Controls/ChromeTextButton.h"
#include "App/Kit/Controls/KeyboardPopUpButton.h"
#include "App/Text/TextProgressSpinner.h"
#include "App/Text/Translation/SystemTranslationOperation.h"
#include "App/Text/Translation/SystemTranslationView.h"
#include "App/Text/Translation/TranslationPlaceholder.h"
#include "App/Text/Translation/TranslationResultTextView.h"
#include "App/Text/Translation/TranslationResultView.h"
#include "Platform/Pasteboard/InMemoryPasteboard.h"
#include "Platform/Translation/ScriptedTranslationService.h"
#include "VistrelKit/Localisation/L10n.h"
#include "VistrelKit/Runtime/EventLoop.h"

#include <QCoreApplication>
#include <QLabel>

#include <gtest/gtest.h>

namespace vistrel {
namespace {

const QString panelSource = QString::fromUtf8("An English source, including 100% %@ and 한글.");
const QString panelTranslation = QString::fromUtf8("번역 결과\r\n둘째 줄");

// The panel over a scripted service and a private pasteboard, in a window of its own.
struct ScriptedPanel {
    ScriptedPanel()
        : controller(SystemTranslationController::Services{
              service, {}, [this] { return pasteboard.get(); }}) {
        view().resize(480, 320);
    }

    SystemTranslationView& view() const { return *controller.panelView(); }
    SystemTranslationState& state() const { return controller.state(); }

    std::shared_ptr<ScriptedTranslationService> service =
        std::make_shared<ScriptedTranslationService>(panelTranslation);
    std::shared_ptr<InMemoryPasteboard> pasteboard = std::make_shared<InMemoryPasteboard>();
    SystemTranslationController controller;
};

TEST(SystemTranslationView, BeginsOnlyForATranslatableSourceAndShowsWhyNot) {
    ScriptedPanel panel;
    SystemTranslationView& view = panel.view();
    EXPECT_FALSE(view.beginButton()->isEnabled());
    EXPECT_EQ(view.beginButton()->text(), L10n::translation());
    EXPECT_FALSE(view.copyButton()->isEnabled());
    EXPECT_EQ(view.placeholder()->title()->text(), L10n::translationEmptyTitle());
    EXPECT_EQ(view.placeholder()->message()->text(), L10n::translationSourceUnavailable());
    EXPECT_FALSE(view.resultView()->isVisibleTo(&view));

    panel.controller.updateSource(QStringLiteral(" \n"), true);
    EXPECT_FALSE(view.beginButton()->isEnabled());
    panel.controller.updateSource(panelSource, true);
    EXPECT_TRUE(view.beginButton()->isEnabled());
    EXPECT_TRUE(view.beginButton()->isEmphasized());
    EXPECT_EQ(view.placeholder()->message()->text(), L10n::translationEmptyHelp());
    EXPECT_EQ(view.targetPicker()->currentText(), L10n::textLanguageKorean());
    // Nothing reaches the service before the user asks.
    EXPECT_TRUE(panel.service->translatedTexts().isEmpty());
}

TEST(SystemTranslationView, TranslatesOnRequestCopiesAndEmptiesOnATargetChange) {
    ScriptedPanel panel;
    SystemTranslationView& view = panel.view();
    panel.controller.updateSource(panelSource, true);
    view.beginButton()->click();
    EXPECT_TRUE(panel.state().isBusy());
    EXPECT_TRUE(view.cancelButton()->isVisibleTo(&view));
    EXPECT_FALSE(view.beginButton()->isVisibleTo(&view));
    EXPECT_TRUE(view.progress()->isVisibleTo(&view));
    ASSERT_NE(view.operation(), nullptr);
    runUntil([&] { return !panel.state().isBusy(); });

    EXPECT_EQ(panel.service->translatedTexts(), QStringList{panelSource});
    TranslationResultTextView& text = *view.resultView()->textView();
    EXPECT_TRUE(view.resultView()->isVisibleTo(&view));
    EXPECT_FALSE(view.placeholder()->isVisibleTo(&view));
    EXPECT_EQ(text.string(), panelTranslation);
    EXPECT_TRUE(text.isSelectable());
    EXPECT_EQ(view.operation(), nullptr);
    EXPECT_TRUE(view.copyButton()->isEnabled());
    EXPECT_EQ(view.beginButton()->text(), L10n::translationAgain());
    EXPECT_FALSE(view.beginButton()->isEmphasized());
    EXPECT_FALSE(view.statusLine()->isVisibleTo(&view));

    view.copyButton()->click();
    EXPECT_EQ(panel.pasteboard->data(PasteboardType::string), panelTranslation.toUtf8());
    EXPECT_TRUE(view.statusLine()->isVisibleTo(&view));
    EXPECT_EQ(view.statusLine()->text(), L10n::translationCopied());

    // Another target drops the result from the view and its selection.
    text.setSelectedRange({0, 2});
    view.targetPicker()->setCurrentIndex(1);
    emit view.targetPicker()->activated(1);
    EXPECT_EQ(panel.state().target(), TranslationTarget::english);
    EXPECT_FALSE(view.resultView()->isVisibleTo(&view));
    EXPECT_TRUE(text.string().isEmpty());
    EXPECT_FALSE(text.isSelectable());
    EXPECT_FALSE(view.copyButton()->isEnabled());
    EXPECT_EQ(view.placeholder()->title()->text(), L10n::translationReady());
    EXPECT_FALSE(view.placeholder()->message()->isVisibleTo(&view));
}

TEST(SystemTranslationView, CancelEndsTheRequestAndItsOperation) {
    ScriptedPanel panel;
    SystemTranslationView& view = panel.view();
    panel.controller.updateSource(panelSource, true);
    view.beginButton()->click();
    ASSERT_NE(view.operation(), nullptr);
    const QUuid first = view.operation()->id();
    // Asking again replaces the operation with one for the new request.
    panel.state().begin();
    ASSERT_NE(view.operation(), nullptr);
    EXPECT_NE(view.operation()->id(), first);
    view.cancelButton()->click();
    EXPECT_EQ(view.operation(), nullptr);
    EXPECT_FALSE(panel.state().isBusy());
    EXPECT_EQ(view.placeholder()->title()->text(), L10n::translationCancelled());
    // The cancelled requests, already posted, end without reaching the service.
    QCoreApplication::processEvents();
    EXPECT_FALSE(panel.state().result());
    EXPECT_TRUE(panel.service->translatedTexts().isEmpty());
}

TEST(SystemTranslationView, ThePresentationPathOffersOneButtonAndNoResult) {
    ScriptedPanel panel;
    SystemTranslationView& view = panel.view();
    panel.state().setFunctionalIntegratedOverride(false);
    panel.controller.updateSource(panelSource, true);
    EXPECT_FALSE(view.copyButton()->isVisibleTo(&view));
    EXPECT_FALSE(view.beginButton()->isVisibleTo(&view));
    EXPECT_TRUE(view.presentationButton()->isVisibleTo(&view));
    EXPECT_TRUE(view.presentationButton()->isEnabled());
    EXPECT_EQ(view.placeholder()->title()->text(), L10n::translationSystemPresentationLabel());
    EXPECT_EQ(view.placeholder()->message()->text(), L10n::translationSystemPresentationHelp());
    view.presentationButton()->click();
    EXPECT_TRUE(panel.state().systemPresented());
    EXPECT_EQ(panel.state().presentationSource(), panelSource);
    EXPECT_EQ(view.operation(), nullptr);
    panel.controller.cancelWorkPreservingSource();
    EXPECT_FALSE(panel.state().systemPresented());
    EXPECT_EQ(view.placeholder()->message()->text(), L10n::translationCancelled());
}

} // namespace
} // namespace vistrel
