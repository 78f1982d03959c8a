#pragma once

#include "VistrelKit/Localisation/L10nKeys.h"

#include <QString>
#include <QStringList>
#include <QStringView>
#include <QUrl>

#include <charconv>
#include <concepts>
#include <optional>
#include <string_view>

namespace vistrel {

// Every user-visible text by key, from the string tables of the core resource bundle
// ("VistrelKit_VistrelKit.bundle/<language>.lproj/Localizable.json") in the active language.
// A key missing from the table shows its own name.
struct L10n {
    using Key = L10nKey;

    // The table text, or with values its "%@" placeholders filled in; the key's name when the
    // number of values differs from the key's argument count.
    static QString render(Key key, const QStringList& values);

    // The unformatted table text in the given language ("en" or "ko"; anything else matches
    // "en"), or in the active language when none is given.
    static QString templateText(Key key, const std::optional<QString>& language = std::nullopt);

    // The language code whose table the process reads.
    static QString language();

    // Where the core resource bundle was found.
    static QUrl resourceBundleURL();

    // Texts that take no values, each looked up once per process.
    static const QString& copyImageShortcut() { return text<Key::copyImageShortcut>(); }
    static const QString& apply() { return text<Key::apply>(); }
    static const QString& copiedAnnouncement() { return text<Key::copiedAnnouncement>(); }
    static const QString& cancel() { return text<Key::cancel>(); }
    static const QString& extractText() { return text<Key::extractText>(); }
    static const QString& clipInterrupted() { return text<Key::clipInterrupted>(); }
    static const QString& clipTitle() { return text<Key::clipTitle>(); }
    static const QString& compositionMenu() { return text<Key::compositionMenu>(); }
    static const QString& outputImage() { return text<Key::outputImage>(); }
    static const QString& exportImage() { return text<Key::exportImage>(); }
    static const QString& uiRecentGuides() { return text<Key::uiRecentGuides>(); }
    static const QString& hexColor() { return text<Key::hexColor>(); }
    static const QString& hexColorHelp() { return text<Key::hexColorHelp>(); }
    static const QString& hexColorInvalid() { return text<Key::hexColorInvalid>(); }
    static const QString& colorRedChannel() { return text<Key::colorRedChannel>(); }
    static const QString& colorGreenChannel() { return text<Key::colorGreenChannel>(); }
    static const QString& colorBlueChannel() { return text<Key::colorBlueChannel>(); }
    static const QString& rgbChannelHelp() { return text<Key::rgbChannelHelp>(); }
    static const QString& colorPreview() { return text<Key::colorPreview>(); }
    static const QString& markupPaletteSave() { return text<Key::markupPaletteSave>(); }
    static const QString& markupPaletteRemove() { return text<Key::markupPaletteRemove>(); }
    static const QString& markupPaletteFull() { return text<Key::markupPaletteFull>(); }
    static const QString& invalidDocument() { return text<Key::invalidDocument>(); }
    static const QString& futureDocument() { return text<Key::futureDocument>(); }
    static const QString& unreadableImage() { return text<Key::unreadableImage>(); }
    static const QString& invalidImageSize() { return text<Key::invalidImageSize>(); }
    static const QString& pngEncodingFailed() { return text<Key::pngEncodingFailed>(); }
    static const QString& librarySearchUnavailable() {
        return text<Key::librarySearchUnavailable>();
    }
    static const QString& librarySearchFuture() { return text<Key::librarySearchFuture>(); }
    static const QString& librarySearchInvalid() { return text<Key::librarySearchInvalid>(); }
    static const QString& libraryItemChanged() { return text<Key::libraryItemChanged>(); }
    static const QString& captureWindow() { return text<Key::captureWindow>(); }
    static const QString& windowCaptureTitle() { return text<Key::windowCaptureTitle>(); }
    static const QString& captureDisplay() { return text<Key::captureDisplay>(); }
    static const QString& captureSelection() { return text<Key::captureSelection>(); }
    static const QString& captureSelectionHelp() { return text<Key::captureSelectionHelp>(); }
    static const QString& captureLoadingHint() { return text<Key::captureLoadingHint>(); }
    static const QString& captureSwitchHint() { return text<Key::captureSwitchHint>(); }
    static const QString& captureAreaHint() { return text<Key::captureAreaHint>(); }
    static const QString& captureWindowHint() { return text<Key::captureWindowHint>(); }
    static const QString& captureDisplayHint() { return text<Key::captureDisplayHint>(); }
    static const QString& captureLoading() { return text<Key::captureLoading>(); }
    static const QString& captureSwitchHelp() { return text<Key::captureSwitchHelp>(); }
    static const QString& untitledWindow() { return text<Key::untitledWindow>(); }
    static const QString& clipSelectionHint() { return text<Key::clipSelectionHint>(); }
    static const QString& captureDisplayUnavailable() {
        return text<Key::captureDisplayUnavailable>();
    }
    static const QString& captureWindowUnavailable() {
        return text<Key::captureWindowUnavailable>();
    }
    static const QString& captureTimedOut() { return text<Key::captureTimedOut>(); }
    static const QString& scrollCaptureSelectionHint() {
        return text<Key::scrollCaptureSelectionHint>();
    }
    static const QString& capturePreviousUnavailable() {
        return text<Key::capturePreviousUnavailable>();
    }
    static const QString& capturePresetTooLarge() { return text<Key::capturePresetTooLarge>(); }
    static const QString& paletteSelectionHelp() { return text<Key::paletteSelectionHelp>(); }
    static const QString& overlayKeyEscape() { return text<Key::overlayKeyEscape>(); }
    static const QString& overlayKeySpace() { return text<Key::overlayKeySpace>(); }
    static const QString& overlayKeyDisplay() { return text<Key::overlayKeyDisplay>(); }
    static const QString& toolCrop() { return text<Key::toolCrop>(); }
    static const QString& editAnnotationsShortcut() { return text<Key::editAnnotationsShortcut>(); }
    static const QString& dragPNG() { return text<Key::dragPNG>(); }
    static const QString& dragPNGHelp() { return text<Key::dragPNGHelp>(); }
    static const QString& closeShotHelpShortcut() { return text<Key::closeShotHelpShortcut>(); }
    static const QString& zoomInShortcut() { return text<Key::zoomInShortcut>(); }
    static const QString& zoomOutShortcut() { return text<Key::zoomOutShortcut>(); }
    static const QString& moveToDisplay() { return text<Key::moveToDisplay>(); }
    static const QString& unkeep() { return text<Key::unkeep>(); }
    static const QString& keepIndefinitely() { return text<Key::keepIndefinitely>(); }
    static const QString& savedPNGAnnouncement() { return text<Key::savedPNGAnnouncement>(); }
    static const QString& activeShot() { return text<Key::activeShot>(); }
    static const QString& inactiveShot() { return text<Key::inactiveShot>(); }
    static const QString& shotImage() { return text<Key::shotImage>(); }
    static const QString& shotImageHelp() { return text<Key::shotImageHelp>(); }
    static const QString& saveImageAs() { return text<Key::saveImageAs>(); }
    static const QString& saveAndDragImage() { return text<Key::saveAndDragImage>(); }
    static const QString& extractAndTranslate() { return text<Key::extractAndTranslate>(); }
    static const QString& savedImageAnnouncement() { return text<Key::savedImageAnnouncement>(); }
    static const QString& pinOptions() { return text<Key::pinOptions>(); }
    static const QString& pinLockFrame() { return text<Key::pinLockFrame>(); }
    static const QString& pinClickThrough() { return text<Key::pinClickThrough>(); }
    static const QString& pinOpacityNeedsCompositor() {
        return text<Key::pinOpacityNeedsCompositor>();
    }
    static const QString& projectSave() { return text<Key::projectSave>(); }
    static const QString& projectIncludeStoredText() {
        return text<Key::projectIncludeStoredText>();
    }
    static const QString& projectSaved() { return text<Key::projectSaved>(); }
    static const QString& uiReferenceOptions() { return text<Key::uiReferenceOptions>(); }
    static const QString& uiSaveMenu() { return text<Key::uiSaveMenu>(); }
    static const QString& uiAddToGuide() { return text<Key::uiAddToGuide>(); }
    static const QString& uiQuickSave() { return text<Key::uiQuickSave>(); }
    static const QString& uiAdvanced() { return text<Key::uiAdvanced>(); }
    static const QString& shotDragHelp() { return text<Key::shotDragHelp>(); }
    static const QString& captureRegion() { return text<Key::captureRegion>(); }
    static const QString& recentsMenu() { return text<Key::recentsMenu>(); }
    static const QString& openImage() { return text<Key::openImage>(); }
    static const QString& settingsMenu() { return text<Key::settingsMenu>(); }
    static const QString& quitApp() { return text<Key::quitApp>(); }
    static const QString& fileMenu() { return text<Key::fileMenu>(); }
    static const QString& saveImage() { return text<Key::saveImage>(); }
    static const QString& closeShot() { return text<Key::closeShot>(); }
    static const QString& editMenu() { return text<Key::editMenu>(); }
    static const QString& undo() { return text<Key::undo>(); }
    static const QString& redo() { return text<Key::redo>(); }
    static const QString& paste() { return text<Key::paste>(); }
    static const QString& cut() { return text<Key::cut>(); }
    static const QString& selectAll() { return text<Key::selectAll>(); }
    static const QString& copyComposedImage() { return text<Key::copyComposedImage>(); }
    static const QString& copyAndCloseShot() { return text<Key::copyAndCloseShot>(); }
    static const QString& copyAnnotation() { return text<Key::copyAnnotation>(); }
    static const QString& duplicateAnnotation() { return text<Key::duplicateAnnotation>(); }
    static const QString& sampleShotTitle() { return text<Key::sampleShotTitle>(); }
    static const QString& captureShortcutConflict() { return text<Key::captureShortcutConflict>(); }
    static const QString& captureFailed() { return text<Key::captureFailed>(); }
    static const QString& capturePermissionHelp() { return text<Key::capturePermissionHelp>(); }
    static const QString& ok() { return text<Key::ok>(); }
    static const QString& openScreenRecordingSettings() {
        return text<Key::openScreenRecordingSettings>();
    }
    static const QString& checkpointFailed() { return text<Key::checkpointFailed>(); }
    static const QString& checkpointFailureHelp() { return text<Key::checkpointFailureHelp>(); }
    static const QString& goBack() { return text<Key::goBack>(); }
    static const QString& quitWithoutSaving() { return text<Key::quitWithoutSaving>(); }
    static const QString& quitOutputFailed() { return text<Key::quitOutputFailed>(); }
    static const QString& quitOutputFailureHelp() { return text<Key::quitOutputFailureHelp>(); }
    static const QString& quitDespiteOutputFailure() {
        return text<Key::quitDespiteOutputFailure>();
    }
    static const QString& closeWindow() { return text<Key::closeWindow>(); }
    static const QString& shotsMenu() { return text<Key::shotsMenu>(); }
    static const QString& nextShot() { return text<Key::nextShot>(); }
    static const QString& previousShot() { return text<Key::previousShot>(); }
    static const QString& noOpenShots() { return text<Key::noOpenShots>(); }
    static const QString& clipSave() { return text<Key::clipSave>(); }
    static const QString& clipSaveAs() { return text<Key::clipSaveAs>(); }
    static const QString& alreadyRunningTitle() { return text<Key::alreadyRunningTitle>(); }
    static const QString& shortcutApplyBlocked() { return text<Key::shortcutApplyBlocked>(); }
    static const QString& capturePaletteTitle() { return text<Key::capturePaletteTitle>(); }
    static const QString& shortcutCleanupFailed() { return text<Key::shortcutCleanupFailed>(); }
    static const QString& scrollCapture() { return text<Key::scrollCapture>(); }
    static const QString& compositionOpenShots() { return text<Key::compositionOpenShots>(); }
    static const QString& pinHideAll() { return text<Key::pinHideAll>(); }
    static const QString& pinRestoreAll() { return text<Key::pinRestoreAll>(); }
    static const QString& pinRecoverInteraction() { return text<Key::pinRecoverInteraction>(); }
    static const QString& capturePrevious() { return text<Key::capturePrevious>(); }
    static const QString& projectOpen() { return text<Key::projectOpen>(); }
    static const QString& guideTitle() { return text<Key::guideTitle>(); }
    static const QString& guideSave() { return text<Key::guideSave>(); }
    static const QString& guideNew() { return text<Key::guideNew>(); }
    static const QString& guideOpen() { return text<Key::guideOpen>(); }
    static const QString& uiNoSelection() { return text<Key::uiNoSelection>(); }
    static const QString& menuMore() { return text<Key::menuMore>(); }
    static const QString& menuScreenRecording() { return text<Key::menuScreenRecording>(); }
    static const QString& menuCaptureTools() { return text<Key::menuCaptureTools>(); }
    static const QString& menuStopRecording() { return text<Key::menuStopRecording>(); }
    static const QString& checkForUpdates() { return text<Key::checkForUpdates>(); }
    static const QString& sendFeedback() { return text<Key::sendFeedback>(); }
    static const QString& updateNotConfigured() { return text<Key::updateNotConfigured>(); }
    static const QString& updateUnreachable() { return text<Key::updateUnreachable>(); }
    static const QString& updateInsecureAddress() { return text<Key::updateInsecureAddress>(); }
    static const QString& updateFeedInvalid() { return text<Key::updateFeedInvalid>(); }
    static const QString& updateArchiveRefused() { return text<Key::updateArchiveRefused>(); }
    static const QString& updateNotWritable() { return text<Key::updateNotWritable>(); }
    static const QString& updateInstallFailed() { return text<Key::updateInstallFailed>(); }
    static const QString& updateWindowTitle() { return text<Key::updateWindowTitle>(); }
    static QString updateFoundTitle(const auto& value) {
        return format<Key::updateFoundTitle>(value);
    }
    static QString updateFoundHelp(const auto& value) {
        return format<Key::updateFoundHelp>(value);
    }
    static const QString& updateInstall() { return text<Key::updateInstall>(); }
    static const QString& updateSkip() { return text<Key::updateSkip>(); }
    static const QString& updateLater() { return text<Key::updateLater>(); }
    static const QString& updateUpToDate() { return text<Key::updateUpToDate>(); }
    static QString updateUpToDateHelp(const auto& value) {
        return format<Key::updateUpToDateHelp>(value);
    }
    static const QString& updateChecking() { return text<Key::updateChecking>(); }
    static const QString& updateDownloading() { return text<Key::updateDownloading>(); }
    static const QString& updatePreparing() { return text<Key::updatePreparing>(); }
    static const QString& updateReadyTitle() { return text<Key::updateReadyTitle>(); }
    static const QString& updateReadyHelp() { return text<Key::updateReadyHelp>(); }
    static const QString& updateInstallAndRelaunch() {
        return text<Key::updateInstallAndRelaunch>();
    }
    static const QString& updateFailedTitle() { return text<Key::updateFailedTitle>(); }
    static const QString& updateAutomaticTitle() { return text<Key::updateAutomaticTitle>(); }
    static const QString& updateAutomaticHelp() { return text<Key::updateAutomaticHelp>(); }
    static const QString& updateAutomaticAllow() { return text<Key::updateAutomaticAllow>(); }
    static const QString& updateAutomaticDeny() { return text<Key::updateAutomaticDeny>(); }
    static const QString& helpMenu() { return text<Key::helpMenu>(); }
    static const QString& aboutApp() { return text<Key::aboutApp>(); }
    static const QString& captureShortcut() { return text<Key::captureShortcut>(); }
    static const QString& shortcutOpenKeyboardSettings() {
        return text<Key::shortcutOpenKeyboardSettings>();
    }
    static const QString& shortcutSystemEnabled() { return text<Key::shortcutSystemEnabled>(); }
    static const QString& shortcutSystemDisabled() { return text<Key::shortcutSystemDisabled>(); }
    static const QString& shortcutRecoveryTitle() { return text<Key::shortcutRecoveryTitle>(); }
    static const QString& shortcutRecoveryHelp() { return text<Key::shortcutRecoveryHelp>(); }
    static const QString& shortcutRecoveryGuide() { return text<Key::shortcutRecoveryGuide>(); }
    static const QString& shortcutRecoveryGuideFailed() {
        return text<Key::shortcutRecoveryGuideFailed>();
    }
    static const QString& shortcutQuitTitle() { return text<Key::shortcutQuitTitle>(); }
    static const QString& shortcutKeepRunning() { return text<Key::shortcutKeepRunning>(); }
    static const QString& shortcutQuitSuppress() { return text<Key::shortcutQuitSuppress>(); }
    static const QString& setupReplaceMode() { return text<Key::setupReplaceMode>(); }
    static const QString& setupRecommended() { return text<Key::setupRecommended>(); }
    static const QString& setupCoexistMode() { return text<Key::setupCoexistMode>(); }
    static const QString& setupCoexistHint() { return text<Key::setupCoexistHint>(); }
    static const QString& setupKeyboardInstruction() {
        return text<Key::setupKeyboardInstruction>();
    }
    static const QString& setupRecoveryNote() { return text<Key::setupRecoveryNote>(); }
    static const QString& keyChooseAnother() { return text<Key::keyChooseAnother>(); }
    static const QString& keyDisplayAction() { return text<Key::keyDisplayAction>(); }
    static const QString& keyRegionAction() { return text<Key::keyRegionAction>(); }
    static const QString& keyPaletteAction() { return text<Key::keyPaletteAction>(); }
    static const QString& systemCaptureRestore() { return text<Key::systemCaptureRestore>(); }
    static const QString& done() { return text<Key::done>(); }
    static const QString& annotation() { return text<Key::annotation>(); }
    static const QString& editTextAction() { return text<Key::editTextAction>(); }
    static const QString& editorCanvas() { return text<Key::editorCanvas>(); }
    static const QString& annotationTextHelp() { return text<Key::annotationTextHelp>(); }
    static const QString& markupDeleteAll() { return text<Key::markupDeleteAll>(); }
    static const QString& objectSelectAll() { return text<Key::objectSelectAll>(); }
    static const QString& objectDuplicate() { return text<Key::objectDuplicate>(); }
    static const QString& objectDelete() { return text<Key::objectDelete>(); }
    static const QString& objectGroup() { return text<Key::objectGroup>(); }
    static const QString& objectUngroup() { return text<Key::objectUngroup>(); }
    static const QString& objectLock() { return text<Key::objectLock>(); }
    static const QString& objectUnlock() { return text<Key::objectUnlock>(); }
    static const QString& objectUnlockAll() { return text<Key::objectUnlockAll>(); }
    static const QString& objectAlign() { return text<Key::objectAlign>(); }
    static const QString& objectLeft() { return text<Key::objectLeft>(); }
    static const QString& objectCenterH() { return text<Key::objectCenterH>(); }
    static const QString& objectRight() { return text<Key::objectRight>(); }
    static const QString& objectTop() { return text<Key::objectTop>(); }
    static const QString& objectCenterV() { return text<Key::objectCenterV>(); }
    static const QString& objectBottom() { return text<Key::objectBottom>(); }
    static const QString& objectDistributeH() { return text<Key::objectDistributeH>(); }
    static const QString& objectDistributeV() { return text<Key::objectDistributeV>(); }
    static const QString& objectLayer() { return text<Key::objectLayer>(); }
    static const QString& objectFront() { return text<Key::objectFront>(); }
    static const QString& objectForward() { return text<Key::objectForward>(); }
    static const QString& objectBackward() { return text<Key::objectBackward>(); }
    static const QString& objectBack() { return text<Key::objectBack>(); }
    static const QString& objectCopy() { return text<Key::objectCopy>(); }
    static const QString& objectCut() { return text<Key::objectCut>(); }
    static const QString& objectPaste() { return text<Key::objectPaste>(); }
    static const QString& pixelSampleLoading() { return text<Key::pixelSampleLoading>(); }
    static const QString& pixelSampleHelp() { return text<Key::pixelSampleHelp>(); }
    static const QString& pixelMeasurementHelp() { return text<Key::pixelMeasurementHelp>(); }
    static const QString& cropSnapWorking() { return text<Key::cropSnapWorking>(); }
    static const QString& cropSnapUncertain() { return text<Key::cropSnapUncertain>(); }
    static const QString& cropSnapFailed() { return text<Key::cropSnapFailed>(); }
    static const QString& cropSnapLeft() { return text<Key::cropSnapLeft>(); }
    static const QString& cropSnapTop() { return text<Key::cropSnapTop>(); }
    static const QString& cropSnapRight() { return text<Key::cropSnapRight>(); }
    static const QString& cropSnapBottom() { return text<Key::cropSnapBottom>(); }
    static const QString& copy() { return text<Key::copy>(); }
    static const QString& toolSelect() { return text<Key::toolSelect>(); }
    static const QString& toolArrow() { return text<Key::toolArrow>(); }
    static const QString& toolRectangle() { return text<Key::toolRectangle>(); }
    static const QString& toolEllipse() { return text<Key::toolEllipse>(); }
    static const QString& toolText() { return text<Key::toolText>(); }
    static const QString& toolPen() { return text<Key::toolPen>(); }
    static const QString& toolHighlight() { return text<Key::toolHighlight>(); }
    static const QString& toolRedact() { return text<Key::toolRedact>(); }
    static const QString& undoShortcut() { return text<Key::undoShortcut>(); }
    static const QString& redoShortcut() { return text<Key::redoShortcut>(); }
    static const QString& savePNGShortcut() { return text<Key::savePNGShortcut>(); }
    static const QString& doneShortcut() { return text<Key::doneShortcut>(); }
    static const QString& doneHelp() { return text<Key::doneHelp>(); }
    static const QString& strokeWidth() { return text<Key::strokeWidth>(); }
    static const QString& strokeWidthHelp() { return text<Key::strokeWidthHelp>(); }
    static const QString& fontSize() { return text<Key::fontSize>(); }
    static const QString& fontSizeHelp() { return text<Key::fontSizeHelp>(); }
    static const QString& freeAspect() { return text<Key::freeAspect>(); }
    static const QString& cropRatio() { return text<Key::cropRatio>(); }
    static const QString& cropRatioHelp() { return text<Key::cropRatioHelp>(); }
    static const QString& cropX() { return text<Key::cropX>(); }
    static const QString& cropY() { return text<Key::cropY>(); }
    static const QString& cropWidth() { return text<Key::cropWidth>(); }
    static const QString& cropHeight() { return text<Key::cropHeight>(); }
    static const QString& cropCoordinatesHelp() { return text<Key::cropCoordinatesHelp>(); }
    static const QString& cropCoordinatesTooltip() { return text<Key::cropCoordinatesTooltip>(); }
    static const QString& applyCropShortcut() { return text<Key::applyCropShortcut>(); }
    static const QString& applyCrop() { return text<Key::applyCrop>(); }
    static const QString& applyCropHelp() { return text<Key::applyCropHelp>(); }
    static const QString& cancelCropShortcut() { return text<Key::cancelCropShortcut>(); }
    static const QString& resetCrop() { return text<Key::resetCrop>(); }
    static const QString& fitToWindow() { return text<Key::fitToWindow>(); }
    static const QString& canvasZoom() { return text<Key::canvasZoom>(); }
    static const QString& canvasZoomHelp() { return text<Key::canvasZoomHelp>(); }
    static const QString& cropStatusHelp() { return text<Key::cropStatusHelp>(); }
    static const QString& editorStatusHelp() { return text<Key::editorStatusHelp>(); }
    static const QString& canvasHelp() { return text<Key::canvasHelp>(); }
    static const QString& more() { return text<Key::more>(); }
    static const QString& customColor() { return text<Key::customColor>(); }
    static const QString& customColorHelp() { return text<Key::customColorHelp>(); }
    static const QString& fontWeight() { return text<Key::fontWeight>(); }
    static const QString& fontWeightHelp() { return text<Key::fontWeightHelp>(); }
    static const QString& fontWeightRegular() { return text<Key::fontWeightRegular>(); }
    static const QString& fontWeightMedium() { return text<Key::fontWeightMedium>(); }
    static const QString& fontWeightSemibold() { return text<Key::fontWeightSemibold>(); }
    static const QString& fontWeightBold() { return text<Key::fontWeightBold>(); }
    static const QString& shapeFill() { return text<Key::shapeFill>(); }
    static const QString& shapeOutline() { return text<Key::shapeOutline>(); }
    static const QString& shapeSolid() { return text<Key::shapeSolid>(); }
    static const QString& highlightOpacity() { return text<Key::highlightOpacity>(); }
    static const QString& redactionMode() { return text<Key::redactionMode>(); }
    static const QString& redactionSolid() { return text<Key::redactionSolid>(); }
    static const QString& redactionMosaic() { return text<Key::redactionMosaic>(); }
    static const QString& mosaicBlockSize() { return text<Key::mosaicBlockSize>(); }
    static const QString& shapeFillHelp() { return text<Key::shapeFillHelp>(); }
    static const QString& highlightOpacityHelp() { return text<Key::highlightOpacityHelp>(); }
    static const QString& redactionModeHelp() { return text<Key::redactionModeHelp>(); }
    static const QString& mosaicBlockSizeHelp() { return text<Key::mosaicBlockSizeHelp>(); }
    static const QString& mosaicPreviewLoading() { return text<Key::mosaicPreviewLoading>(); }
    static const QString& mosaicPreviewUnavailable() {
        return text<Key::mosaicPreviewUnavailable>();
    }
    static const QString& keepShotSize() { return text<Key::keepShotSize>(); }
    static const QString& toolLine() { return text<Key::toolLine>(); }
    static const QString& toolNumber() { return text<Key::toolNumber>(); }
    static const QString& toolMagnifier() { return text<Key::toolMagnifier>(); }
    static const QString& toolSpotlight() { return text<Key::toolSpotlight>(); }
    static const QString& toolImage() { return text<Key::toolImage>(); }
    static const QString& markupSolidOutline() { return text<Key::markupSolidOutline>(); }
    static const QString& markupBlur() { return text<Key::markupBlur>(); }
    static const QString& markupGolden() { return text<Key::markupGolden>(); }
    static const QString& markupCustom() { return text<Key::markupCustom>(); }
    static const QString& markupSolid() { return text<Key::markupSolid>(); }
    static const QString& markupDash() { return text<Key::markupDash>(); }
    static const QString& markupDashed() { return text<Key::markupDashed>(); }
    static const QString& markupDotted() { return text<Key::markupDotted>(); }
    static const QString& markupArrowhead() { return text<Key::markupArrowhead>(); }
    static const QString& markupOpen() { return text<Key::markupOpen>(); }
    static const QString& markupTriangle() { return text<Key::markupTriangle>(); }
    static const QString& markupSharp() { return text<Key::markupSharp>(); }
    static const QString& markupCornerRadius() { return text<Key::markupCornerRadius>(); }
    static const QString& markupOpacity() { return text<Key::markupOpacity>(); }
    static const QString& markupSecondaryColor() { return text<Key::markupSecondaryColor>(); }
    static const QString& markupFontFamily() { return text<Key::markupFontFamily>(); }
    static const QString& markupAlignment() { return text<Key::markupAlignment>(); }
    static const QString& markupLeft() { return text<Key::markupLeft>(); }
    static const QString& markupCenter() { return text<Key::markupCenter>(); }
    static const QString& markupRight() { return text<Key::markupRight>(); }
    static const QString& markupAutoWidth() { return text<Key::markupAutoWidth>(); }
    static const QString& markupTextBackground() { return text<Key::markupTextBackground>(); }
    static const QString& markupNone() { return text<Key::markupNone>(); }
    static const QString& markupGlyphOutline() { return text<Key::markupGlyphOutline>(); }
    static const QString& markupBackgroundColor() { return text<Key::markupBackgroundColor>(); }
    static const QString& markupBackgroundOpacity() { return text<Key::markupBackgroundOpacity>(); }
    static const QString& markupPadding() { return text<Key::markupPadding>(); }
    static const QString& markupBorderWidth() { return text<Key::markupBorderWidth>(); }
    static const QString& markupGlyphWidth() { return text<Key::markupGlyphWidth>(); }
    static const QString& markupNumberValue() { return text<Key::markupNumberValue>(); }
    static const QString& markupNumberFormat() { return text<Key::markupNumberFormat>(); }
    static const QString& markupShape() { return text<Key::markupShape>(); }
    static const QString& markupCircle() { return text<Key::markupCircle>(); }
    static const QString& markupSquare() { return text<Key::markupSquare>(); }
    static const QString& markupMagnification() { return text<Key::markupMagnification>(); }
    static const QString& markupDimming() { return text<Key::markupDimming>(); }
    static const QString& markupBlurRadius() { return text<Key::markupBlurRadius>(); }
    static const QString& markupShadow() { return text<Key::markupShadow>(); }
    static const QString& markupShadowColor() { return text<Key::markupShadowColor>(); }
    static const QString& markupShadowOpacity() { return text<Key::markupShadowOpacity>(); }
    static const QString& markupShadowBlur() { return text<Key::markupShadowBlur>(); }
    static const QString& markupShadowDistance() { return text<Key::markupShadowDistance>(); }
    static const QString& markupShadowAngle() { return text<Key::markupShadowAngle>(); }
    static const QString& markupCustomRatio() { return text<Key::markupCustomRatio>(); }
    static const QString& markupCanvasFill() { return text<Key::markupCanvasFill>(); }
    static const QString& markupCanvasOpacity() { return text<Key::markupCanvasOpacity>(); }
    static const QString& markupCanvasBorder() { return text<Key::markupCanvasBorder>(); }
    static const QString& markupBorderColor() { return text<Key::markupBorderColor>(); }
    static const QString& markupBorderOpacity() { return text<Key::markupBorderOpacity>(); }
    static const QString& markupBorderRadius() { return text<Key::markupBorderRadius>(); }
    static const QString& markupInvalidValue() { return text<Key::markupInvalidValue>(); }
    static const QString& markupInvalidColor() { return text<Key::markupInvalidColor>(); }
    static const QString& markupNumberColor() { return text<Key::markupNumberColor>(); }
    static const QString& markupLensSize() { return text<Key::markupLensSize>(); }
    static const QString& markupMagnifierHelp() { return text<Key::markupMagnifierHelp>(); }
    static const QString& textDoesNotFit() { return text<Key::textDoesNotFit>(); }
    static const QString& outputFrame() { return text<Key::outputFrame>(); }
    static const QString& outputRotation() { return text<Key::outputRotation>(); }
    static const QString& outputFlipH() { return text<Key::outputFlipH>(); }
    static const QString& outputFlipV() { return text<Key::outputFlipV>(); }
    static const QString& outputPadding() { return text<Key::outputPadding>(); }
    static const QString& outputCorner() { return text<Key::outputCorner>(); }
    static const QString& outputBackground() { return text<Key::outputBackground>(); }
    static const QString& outputSolid() { return text<Key::outputSolid>(); }
    static const QString& outputGradient() { return text<Key::outputGradient>(); }
    static const QString& outputBackgroundColor() { return text<Key::outputBackgroundColor>(); }
    static const QString& outputGradientColor() { return text<Key::outputGradientColor>(); }
    static const QString& outputOpacity() { return text<Key::outputOpacity>(); }
    static const QString& outputChooseBackground() { return text<Key::outputChooseBackground>(); }
    static const QString& outputPreset() { return text<Key::outputPreset>(); }
    static const QString& outputPresetSave() { return text<Key::outputPresetSave>(); }
    static const QString& outputPresetReplace() { return text<Key::outputPresetReplace>(); }
    static const QString& outputPresetDelete() { return text<Key::outputPresetDelete>(); }
    static const QString& outputPresetName() { return text<Key::outputPresetName>(); }
    static const QString& outputPresetChoose() { return text<Key::outputPresetChoose>(); }
    static const QString& annotationSavedStyle() { return text<Key::annotationSavedStyle>(); }
    static const QString& annotationStyleChoose() { return text<Key::annotationStyleChoose>(); }
    static const QString& annotationStyleName() { return text<Key::annotationStyleName>(); }
    static const QString& annotationStyleSave() { return text<Key::annotationStyleSave>(); }
    static const QString& annotationStyleReplace() { return text<Key::annotationStyleReplace>(); }
    static const QString& annotationStyleDelete() { return text<Key::annotationStyleDelete>(); }
    static const QString& toolCurvedArrow() { return text<Key::toolCurvedArrow>(); }
    static const QString& toolCallout() { return text<Key::toolCallout>(); }
    static const QString& penSmoothing() { return text<Key::penSmoothing>(); }
    static const QString& toolEyedropper() { return text<Key::toolEyedropper>(); }
    static const QString& toolRuler() { return text<Key::toolRuler>(); }
    static const QString& cropSnapAction() { return text<Key::cropSnapAction>(); }
    static const QString& uiDecorate() { return text<Key::uiDecorate>(); }
    static const QString& uiToolProperties() { return text<Key::uiToolProperties>(); }
    static const QString& uiObjectActions() { return text<Key::uiObjectActions>(); }
    static const QString& uiPrecisionTools() { return text<Key::uiPrecisionTools>(); }
    static const QString& uiTransparent() { return text<Key::uiTransparent>(); }
    static const QString& uiLayers() { return text<Key::uiLayers>(); }
    static const QString& uiMixedValues() { return text<Key::uiMixedValues>(); }
    static const QString& uiMeasureSave() { return text<Key::uiMeasureSave>(); }
    static const QString& uiColorSave() { return text<Key::uiColorSave>(); }
    static const QString& uiApplyStep() { return text<Key::uiApplyStep>(); }
    static const QString& uiHighlightStyle() { return text<Key::uiHighlightStyle>(); }
    static const QString& uiHighlightStroke() { return text<Key::uiHighlightStroke>(); }
    static const QString& uiBuiltinStyles() { return text<Key::uiBuiltinStyles>(); }
    static const QString& uiNoObjects() { return text<Key::uiNoObjects>(); }
    static const QString& clipPreview() { return text<Key::clipPreview>(); }
    static const QString& compositionTitle() { return text<Key::compositionTitle>(); }
    static const QString& compositionChoose() { return text<Key::compositionChoose>(); }
    static const QString& compositionCreate() { return text<Key::compositionCreate>(); }
    static const QString& compositionEmpty() { return text<Key::compositionEmpty>(); }
    static const QString& compositionLoading() { return text<Key::compositionLoading>(); }
    static const QString& compositionVertical() { return text<Key::compositionVertical>(); }
    static const QString& compositionHorizontal() { return text<Key::compositionHorizontal>(); }
    static const QString& compositionGrid() { return text<Key::compositionGrid>(); }
    static const QString& compositionOverlay() { return text<Key::compositionOverlay>(); }
    static const QString& compositionSpacing() { return text<Key::compositionSpacing>(); }
    static const QString& compositionScale() { return text<Key::compositionScale>(); }
    static const QString& compositionColumns() { return text<Key::compositionColumns>(); }
    static const QString& compositionOpacity() { return text<Key::compositionOpacity>(); }
    static const QString& compositionUp() { return text<Key::compositionUp>(); }
    static const QString& compositionDown() { return text<Key::compositionDown>(); }
    static const QString& compositionRemove() { return text<Key::compositionRemove>(); }
    static const QString& exportFormat() { return text<Key::exportFormat>(); }
    static const QString& exportWidth() { return text<Key::exportWidth>(); }
    static const QString& exportHeight() { return text<Key::exportHeight>(); }
    static const QString& exportQuality() { return text<Key::exportQuality>(); }
    static const QString& guideSaving() { return text<Key::guideSaving>(); }
    static const QString& uiFileOptions() { return text<Key::uiFileOptions>(); }
    static const QString& uiApplyToDocument() { return text<Key::uiApplyToDocument>(); }
    static const QString& uiExportDraft() { return text<Key::uiExportDraft>(); }
    static const QString& uiKeepAspect() { return text<Key::uiKeepAspect>(); }
    static const QString& uiScale() { return text<Key::uiScale>(); }
    static const QString& uiTransparentFill() { return text<Key::uiTransparentFill>(); }
    static const QString& uiInvalidExport() { return text<Key::uiInvalidExport>(); }
    static const QString& uiApplied() { return text<Key::uiApplied>(); }
    static const QString& uiCompositionAlignment() { return text<Key::uiCompositionAlignment>(); }
    static const QString& settingsGeneralSection() { return text<Key::settingsGeneralSection>(); }
    static const QString& recordingPreferencesTitle() {
        return text<Key::recordingPreferencesTitle>();
    }
    static const QString& capturePaletteRecordDisplay() {
        return text<Key::capturePaletteRecordDisplay>();
    }
    static const QString& capturePaletteRecordRegion() {
        return text<Key::capturePaletteRecordRegion>();
    }
    static const QString& capturePaletteNoDelay() { return text<Key::capturePaletteNoDelay>(); }
    static const QString& capturePaletteCapture() { return text<Key::capturePaletteCapture>(); }
    static const QString& capturePresetWidth() { return text<Key::capturePresetWidth>(); }
    static const QString& capturePresetHeight() { return text<Key::capturePresetHeight>(); }
    static const QString& captureWindowShadow() { return text<Key::captureWindowShadow>(); }
    static const QString& recordingSystemAudio() { return text<Key::recordingSystemAudio>(); }
    static const QString& recordingClicks() { return text<Key::recordingClicks>(); }
    static const QString& recordingCompact() { return text<Key::recordingCompact>(); }
    static const QString& recordingBalanced() { return text<Key::recordingBalanced>(); }
    static const QString& recordingHigh() { return text<Key::recordingHigh>(); }
    static const QString& recordingOriginal() { return text<Key::recordingOriginal>(); }
    static const QString& clipboardCaptureCopied() { return text<Key::clipboardCaptureCopied>(); }
    static const QString& paletteScreen() { return text<Key::paletteScreen>(); }
    static const QString& paletteWindow() { return text<Key::paletteWindow>(); }
    static const QString& paletteRegion() { return text<Key::paletteRegion>(); }
    static const QString& paletteScroll() { return text<Key::paletteScroll>(); }
    static const QString& paletteRecord() { return text<Key::paletteRecord>(); }
    static const QString& paletteOptions() { return text<Key::paletteOptions>(); }
    static const QString& paletteFiveSeconds() { return text<Key::paletteFiveSeconds>(); }
    static const QString& paletteTenSeconds() { return text<Key::paletteTenSeconds>(); }
    static const QString& paletteSize640() { return text<Key::paletteSize640>(); }
    static const QString& paletteSize1280() { return text<Key::paletteSize1280>(); }
    static const QString& paletteSize1920() { return text<Key::paletteSize1920>(); }
    static const QString& paletteRatioSquare() { return text<Key::paletteRatioSquare>(); }
    static const QString& paletteRatioFourThree() { return text<Key::paletteRatioFourThree>(); }
    static const QString& paletteRatioWide() { return text<Key::paletteRatioWide>(); }
    static const QString& paletteIncludePointer() { return text<Key::paletteIncludePointer>(); }
    static const QString& paletteResolution() { return text<Key::paletteResolution>(); }
    static const QString& paletteFPS() { return text<Key::paletteFPS>(); }
    static const QString& paletteQuality() { return text<Key::paletteQuality>(); }
    static const QString& paletteFPS15() { return text<Key::paletteFPS15>(); }
    static const QString& paletteFPS30() { return text<Key::paletteFPS30>(); }
    static const QString& paletteFPS60() { return text<Key::paletteFPS60>(); }
    static const QString& paletteResolution1920() { return text<Key::paletteResolution1920>(); }
    static const QString& paletteResolution1280() { return text<Key::paletteResolution1280>(); }
    static const QString& paletteTimer() { return text<Key::paletteTimer>(); }
    static const QString& paletteSize() { return text<Key::paletteSize>(); }
    static const QString& paletteFree() { return text<Key::paletteFree>(); }
    static const QString& paletteCustomSize() { return text<Key::paletteCustomSize>(); }
    static const QString& paletteMicrophone() { return text<Key::paletteMicrophone>(); }
    static const QString& palettePointer() { return text<Key::palettePointer>(); }
    static const QString& paletteKeys() { return text<Key::paletteKeys>(); }
    static const QString& overlayKeyReturn() { return text<Key::overlayKeyReturn>(); }
    static const QString& clipStart() { return text<Key::clipStart>(); }
    static const QString& clipStop() { return text<Key::clipStop>(); }
    static const QString& clipStarting() { return text<Key::clipStarting>(); }
    static const QString& clipFinishing() { return text<Key::clipFinishing>(); }
    static const QString& clipMicrophoneUnsupported() {
        return text<Key::clipMicrophoneUnsupported>();
    }
    static const QString& clipMicrophoneDenied() { return text<Key::clipMicrophoneDenied>(); }
    static const QString& clipRecordingBlocked() { return text<Key::clipRecordingBlocked>(); }
    static const QString& clipStopUnconfirmed() { return text<Key::clipStopUnconfirmed>(); }
    static const QString& clipStopPending() { return text<Key::clipStopPending>(); }
    static const QString& clipCleanupPending() { return text<Key::clipCleanupPending>(); }
    static const QString& clipSavingSource() { return text<Key::clipSavingSource>(); }
    static const QString& recordingPause() { return text<Key::recordingPause>(); }
    static const QString& recordingResume() { return text<Key::recordingResume>(); }
    static const QString& recordingPaused() { return text<Key::recordingPaused>(); }
    static const QString& clipInvalid() { return text<Key::clipInvalid>(); }
    static const QString& clipFutureVersion() { return text<Key::clipFutureVersion>(); }
    static const QString& clipUnreadable() { return text<Key::clipUnreadable>(); }
    static const QString& clipNoFrames() { return text<Key::clipNoFrames>(); }
    static const QString& clipBusy() { return text<Key::clipBusy>(); }
    static const QString& clipEncodingFailed() { return text<Key::clipEncodingFailed>(); }
    static const QString& clipDestinationFailed() { return text<Key::clipDestinationFailed>(); }
    static const QString& clipGIFRangeTooLong() { return text<Key::clipGIFRangeTooLong>(); }
    static const QString& clipPlay() { return text<Key::clipPlay>(); }
    static const QString& clipPause() { return text<Key::clipPause>(); }
    static const QString& clipSaveDrag() { return text<Key::clipSaveDrag>(); }
    static const QString& clipTrim() { return text<Key::clipTrim>(); }
    static const QString& clipOutputFormat() { return text<Key::clipOutputFormat>(); }
    static const QString& clipStartTime() { return text<Key::clipStartTime>(); }
    static const QString& clipEndTime() { return text<Key::clipEndTime>(); }
    static const QString& clipExporting() { return text<Key::clipExporting>(); }
    static const QString& clipCancelled() { return text<Key::clipCancelled>(); }
    static const QString& clipGIFTrimHelp() { return text<Key::clipGIFTrimHelp>(); }
    static const QString& clipTrimApplyOrCancel() { return text<Key::clipTrimApplyOrCancel>(); }
    static const QString& clipGIFSilent() { return text<Key::clipGIFSilent>(); }
    static const QString& clipGIFRemovesAudio() { return text<Key::clipGIFRemovesAudio>(); }
    static const QString& clipMP4PreservesAudio() { return text<Key::clipMP4PreservesAudio>(); }
    static const QString& clipFileSizeVaries() { return text<Key::clipFileSizeVaries>(); }
    static const QString& scrollCaptureHint() { return text<Key::scrollCaptureHint>(); }
    static const QString& scrollCaptureOverlapHint() {
        return text<Key::scrollCaptureOverlapHint>();
    }
    static const QString& scrollCaptureFinishing() { return text<Key::scrollCaptureFinishing>(); }
    static const QString& scrollCaptureSourceChanged() {
        return text<Key::scrollCaptureSourceChanged>();
    }
    static const QString& scrollCaptureLimit() { return text<Key::scrollCaptureLimit>(); }
    static const QString& scrollCaptureRetry() { return text<Key::scrollCaptureRetry>(); }
    static const QString& textLanguage() { return text<Key::textLanguage>(); }
    static const QString& textLanguageAutomatic() { return text<Key::textLanguageAutomatic>(); }
    static const QString& textPreserveLineBreaks() { return text<Key::textPreserveLineBreaks>(); }
    static const QString& textReextract() { return text<Key::textReextract>(); }
    static const QString& textCopyAll() { return text<Key::textCopyAll>(); }
    static const QString& textSource() { return text<Key::textSource>(); }
    static const QString& textRecognizing() { return text<Key::textRecognizing>(); }
    static const QString& textReady() { return text<Key::textReady>(); }
    static const QString& textNoResult() { return text<Key::textNoResult>(); }
    static const QString& textEmptyDraft() { return text<Key::textEmptyDraft>(); }
    static const QString& textRecognitionFailed() { return text<Key::textRecognitionFailed>(); }
    static const QString& textCancelled() { return text<Key::textCancelled>(); }
    static const QString& textImageChanged() { return text<Key::textImageChanged>(); }
    static const QString& textLanguageChanged() { return text<Key::textLanguageChanged>(); }
    static const QString& textReplaceEditedTitle() { return text<Key::textReplaceEditedTitle>(); }
    static const QString& textReplaceEditedHelp() { return text<Key::textReplaceEditedHelp>(); }
    static const QString& textCopied() { return text<Key::textCopied>(); }
    static const QString& textCopyFailed() { return text<Key::textCopyFailed>(); }
    static const QString& textUnsupportedLanguage() { return text<Key::textUnsupportedLanguage>(); }
    static const QString& textLanguageAutomaticShort() {
        return text<Key::textLanguageAutomaticShort>();
    }
    static const QString& textSourceWaitingTitle() { return text<Key::textSourceWaitingTitle>(); }
    static const QString& textSourceWaitingHelp() { return text<Key::textSourceWaitingHelp>(); }
    static const QString& textSourceEmptyTitle() { return text<Key::textSourceEmptyTitle>(); }
    static const QString& textSourceErrorTitle() { return text<Key::textSourceErrorTitle>(); }
    static const QString& textUseRegion() { return text<Key::textUseRegion>(); }
    static const QString& textSaveStored() { return text<Key::textSaveStored>(); }
    static const QString& textStoredSaved() { return text<Key::textStoredSaved>(); }
    static const QString& textStoredConflict() { return text<Key::textStoredConflict>(); }
    static const QString& textStoredFailed() { return text<Key::textStoredFailed>(); }
    static const QString& textCopyQR() { return text<Key::textCopyQR>(); }
    static const QString& uiRegionImage() { return text<Key::uiRegionImage>(); }
    static const QString& uiPreciseRegion() { return text<Key::uiPreciseRegion>(); }
    static const QString& textLanguageUnavailable() { return text<Key::textLanguageUnavailable>(); }
    static const QString& textLanguageKorean() { return text<Key::textLanguageKorean>(); }
    static const QString& textLanguageEnglish() { return text<Key::textLanguageEnglish>(); }
    static const QString& translation() { return text<Key::translation>(); }
    static const QString& translationSystemLabel() { return text<Key::translationSystemLabel>(); }
    static const QString& translationSystemPresentationLabel() {
        return text<Key::translationSystemPresentationLabel>();
    }
    static const QString& translationTarget() { return text<Key::translationTarget>(); }
    static const QString& translationReady() { return text<Key::translationReady>(); }
    static const QString& translationPreparing() { return text<Key::translationPreparing>(); }
    static const QString& translationTranslating() { return text<Key::translationTranslating>(); }
    static const QString& translationUnsupported() { return text<Key::translationUnsupported>(); }
    static const QString& translationSameLanguage() { return text<Key::translationSameLanguage>(); }
    static const QString& translationNoSource() { return text<Key::translationNoSource>(); }
    static const QString& translationSourceChanged() {
        return text<Key::translationSourceChanged>();
    }
    static const QString& translationImageChanged() { return text<Key::translationImageChanged>(); }
    static const QString& translationFailed() { return text<Key::translationFailed>(); }
    static const QString& translationCancelled() { return text<Key::translationCancelled>(); }
    static const QString& translationResult() { return text<Key::translationResult>(); }
    static const QString& translationCopy() { return text<Key::translationCopy>(); }
    static const QString& translationCopied() { return text<Key::translationCopied>(); }
    static const QString& translationCopyFailed() { return text<Key::translationCopyFailed>(); }
    static const QString& translationSystemPresentationHelp() {
        return text<Key::translationSystemPresentationHelp>();
    }
    static const QString& translationEmptyTitle() { return text<Key::translationEmptyTitle>(); }
    static const QString& translationEmptyHelp() { return text<Key::translationEmptyHelp>(); }
    static const QString& translationAgain() { return text<Key::translationAgain>(); }
    static const QString& translationSourceUnavailable() {
        return text<Key::translationSourceUnavailable>();
    }
    static const QString& recents() { return text<Key::recents>(); }
    static const QString& copyImage() { return text<Key::copyImage>(); }
    static const QString& moveAppTrash() { return text<Key::moveAppTrash>(); }
    static const QString& reopen() { return text<Key::reopen>(); }
    static const QString& keep() { return text<Key::keep>(); }
    static const QString& moveToTrash() { return text<Key::moveToTrash>(); }
    static const QString& keptItems() { return text<Key::keptItems>(); }
    static const QString& trash() { return text<Key::trash>(); }
    static const QString& moveAppTrashHelp() { return text<Key::moveAppTrashHelp>(); }
    static const QString& imageColumn() { return text<Key::imageColumn>(); }
    static const QString& localCaptureList() { return text<Key::localCaptureList>(); }
    static const QString& restore() { return text<Key::restore>(); }
    static const QString& copyingImage() { return text<Key::copyingImage>(); }
    static const QString& clipExport() { return text<Key::clipExport>(); }
    static const QString& uiRecentEmpty() { return text<Key::uiRecentEmpty>(); }
    static const QString& uiRecentEmptyHint() { return text<Key::uiRecentEmptyHint>(); }
    static const QString& uiRecentTitle() { return text<Key::uiRecentTitle>(); }
    static const QString& libraryRename() { return text<Key::libraryRename>(); }
    static const QString& libraryTags() { return text<Key::libraryTags>(); }
    static const QString& libraryTagsHelp() { return text<Key::libraryTagsHelp>(); }
    static const QString& librarySearchHelp() { return text<Key::librarySearchHelp>(); }
    static const QString& libraryBulkExport() { return text<Key::libraryBulkExport>(); }
    static const QString& libraryRetryExport() { return text<Key::libraryRetryExport>(); }
    static const QString& libraryExportCancelled() { return text<Key::libraryExportCancelled>(); }
    static const QString& libraryExportFileMissing() {
        return text<Key::libraryExportFileMissing>();
    }
    static const QString& guideFromSelection() { return text<Key::guideFromSelection>(); }
    static const QString& uiAllTypes() { return text<Key::uiAllTypes>(); }
    static const QString& uiImages() { return text<Key::uiImages>(); }
    static const QString& uiClips() { return text<Key::uiClips>(); }
    static const QString& uiAllDates() { return text<Key::uiAllDates>(); }
    static const QString& uiToday() { return text<Key::uiToday>(); }
    static const QString& uiLastWeek() { return text<Key::uiLastWeek>(); }
    static const QString& uiTags() { return text<Key::uiTags>(); }
    static const QString& uiFilterClear() { return text<Key::uiFilterClear>(); }
    static const QString& uiSelectedOnlyImages() { return text<Key::uiSelectedOnlyImages>(); }
    static const QString& projectInvalid() { return text<Key::projectInvalid>(); }
    static const QString& projectFuture() { return text<Key::projectFuture>(); }
    static const QString& guideName() { return text<Key::guideName>(); }
    static const QString& guideStepTitle() { return text<Key::guideStepTitle>(); }
    static const QString& guideLight() { return text<Key::guideLight>(); }
    static const QString& guideDark() { return text<Key::guideDark>(); }
    static const QString& guidePreview() { return text<Key::guidePreview>(); }
    static const QString& guideTextLimit() { return text<Key::guideTextLimit>(); }
    static const QString& guideSaved() { return text<Key::guideSaved>(); }
    static const QString& guideExported() { return text<Key::guideExported>(); }
    static const QString& guideAddImages() { return text<Key::guideAddImages>(); }
    static const QString& guideInvalid() { return text<Key::guideInvalid>(); }
    static const QString& guideCapacity() { return text<Key::guideCapacity>(); }
    static const QString& guideFutureVersion() { return text<Key::guideFutureVersion>(); }
    static const QString& uiEditStep() { return text<Key::uiEditStep>(); }
    static const QString& uiGuideDrafts() { return text<Key::uiGuideDrafts>(); }
    static const QString& uiExportGuide() { return text<Key::uiExportGuide>(); }
    static const QString& uiNoGuides() { return text<Key::uiNoGuides>(); }
    static const QString& uiGuidePackageHelp() { return text<Key::uiGuidePackageHelp>(); }
    static const QString& automationInvalid() { return text<Key::automationInvalid>(); }
    static const QString& automationBusy() { return text<Key::automationBusy>(); }
    static const QString& automationNotReady() { return text<Key::automationNotReady>(); }
    static const QString& automationNoImage() { return text<Key::automationNoImage>(); }
    static const QString& automationStarted() { return text<Key::automationStarted>(); }
    static const QString& automationCompleted() { return text<Key::automationCompleted>(); }
    static const QString& automaticCopy() { return text<Key::automaticCopy>(); }
    static const QString& copyAndClose() { return text<Key::copyAndClose>(); }
    static const QString& settingsTitle() { return text<Key::settingsTitle>(); }
    static const QString& retention7Days() { return text<Key::retention7Days>(); }
    static const QString& retention30Days() { return text<Key::retention30Days>(); }
    static const QString& retentionNever() { return text<Key::retentionNever>(); }
    static const QString& retention() { return text<Key::retention>(); }
    static const QString& manageStorage() { return text<Key::manageStorage>(); }
    static const QString& storageChecking() { return text<Key::storageChecking>(); }
    static const QString& storageFailure() { return text<Key::storageFailure>(); }
    static const QString& storageOverLimit() { return text<Key::storageOverLimit>(); }
    static const QString& storageRefresh() { return text<Key::storageRefresh>(); }
    static const QString& storageStatus() { return text<Key::storageStatus>(); }
    static const QString& storageBusy() { return text<Key::storageBusy>(); }
    static const QString& storageRetry() { return text<Key::storageRetry>(); }
    static const QString& setupTitle() { return text<Key::setupTitle>(); }
    static const QString& setupHeading() { return text<Key::setupHeading>(); }
    static const QString& setupScreenPermission() { return text<Key::setupScreenPermission>(); }
    static const QString& setupPermissionReady() { return text<Key::setupPermissionReady>(); }
    static const QString& setupPermissionHelp() { return text<Key::setupPermissionHelp>(); }
    static const QString& setupGranted() { return text<Key::setupGranted>(); }
    static const QString& setupRequestPermission() { return text<Key::setupRequestPermission>(); }
    static const QString& setupDone() { return text<Key::setupDone>(); }
    static const QString& appearance() { return text<Key::appearance>(); }
    static const QString& appearanceSystem() { return text<Key::appearanceSystem>(); }
    static const QString& appearanceLight() { return text<Key::appearanceLight>(); }
    static const QString& appearanceDark() { return text<Key::appearanceDark>(); }
    static const QString& feedbackSounds() { return text<Key::feedbackSounds>(); }
    static const QString& launchAtLogin() { return text<Key::launchAtLogin>(); }
    static const QString& openLoginItemsSettings() { return text<Key::openLoginItemsSettings>(); }
    static const QString& loginStatusEnabled() { return text<Key::loginStatusEnabled>(); }
    static const QString& loginStatusApproval() { return text<Key::loginStatusApproval>(); }
    static const QString& loginStatusDisabled() { return text<Key::loginStatusDisabled>(); }
    static const QString& loginStatusNotFound() { return text<Key::loginStatusNotFound>(); }
    static const QString& loginStatusUnknown() { return text<Key::loginStatusUnknown>(); }
    static const QString& setupLater() { return text<Key::setupLater>(); }
    static const QString& recordingMicrophone() { return text<Key::recordingMicrophone>(); }
    static const QString& recordingCursor() { return text<Key::recordingCursor>(); }
    static const QString& captureRememberRegion() { return text<Key::captureRememberRegion>(); }
    static const QString& outputFolderTitle() { return text<Key::outputFolderTitle>(); }
    static const QString& outputFolderChoose() { return text<Key::outputFolderChoose>(); }
    static const QString& outputFolderReset() { return text<Key::outputFolderReset>(); }
    static const QString& outputFolderNotSelected() { return text<Key::outputFolderNotSelected>(); }
    static const QString& outputFolderHelp() { return text<Key::outputFolderHelp>(); }
    static const QString& outputFolderStale() { return text<Key::outputFolderStale>(); }
    static const QString& outputFolderMissing() { return text<Key::outputFolderMissing>(); }
    static const QString& outputFolderNotDirectory() {
        return text<Key::outputFolderNotDirectory>();
    }
    static const QString& outputFolderDenied() { return text<Key::outputFolderDenied>(); }
    static const QString& outputFolderInvalid() { return text<Key::outputFolderInvalid>(); }
    static const QString& outputFolderSaveFailed() { return text<Key::outputFolderSaveFailed>(); }
    static const QString& setupLoginRetryHelp() { return text<Key::setupLoginRetryHelp>(); }
    static const QString& setupLoginContinuePending() {
        return text<Key::setupLoginContinuePending>();
    }
    static const QString& pinSaveAndClose() { return text<Key::pinSaveAndClose>(); }
    static const QString& uiBeamTheme() { return text<Key::uiBeamTheme>(); }
    static const QString& uiMint() { return text<Key::uiMint>(); }
    static const QString& uiCoral() { return text<Key::uiCoral>(); }
    static const QString& setupChooseShortcut() { return text<Key::setupChooseShortcut>(); }
    static const QString& setupLoginSubtitle() { return text<Key::setupLoginSubtitle>(); }
    static const QString& keyStatusSystem() { return text<Key::keyStatusSystem>(); }
    static const QString& keyStatusReady() { return text<Key::keyStatusReady>(); }
    static const QString& keyStatusUnknown() { return text<Key::keyStatusUnknown>(); }
    static const QString& keyStatusConflict() { return text<Key::keyStatusConflict>(); }
    static const QString& captureStatusReady() { return text<Key::captureStatusReady>(); }
    static const QString& captureStatusPermission() { return text<Key::captureStatusPermission>(); }
    static const QString& captureStatusConflict() { return text<Key::captureStatusConflict>(); }
    static const QString& captureStatusUnknown() { return text<Key::captureStatusUnknown>(); }
    static const QString& settingsTabGeneral() { return text<Key::settingsTabGeneral>(); }
    static const QString& settingsTabShortcuts() { return text<Key::settingsTabShortcuts>(); }
    static const QString& settingsTabCapture() { return text<Key::settingsTabCapture>(); }
    static const QString& settingsTabRecording() { return text<Key::settingsTabRecording>(); }
    static const QString& settingsTabAdvanced() { return text<Key::settingsTabAdvanced>(); }
    static const QString& settingsStartGroup() { return text<Key::settingsStartGroup>(); }
    static const QString& arrivalEffectTitle() { return text<Key::arrivalEffectTitle>(); }
    static const QString& arrivalEffectSweep() { return text<Key::arrivalEffectSweep>(); }
    static const QString& arrivalEffectSnap() { return text<Key::arrivalEffectSnap>(); }
    static const QString& arrivalEffectOff() { return text<Key::arrivalEffectOff>(); }
    static const QString& setupShowAgain() { return text<Key::setupShowAgain>(); }
    static const QString& settingsRecordingNote() { return text<Key::settingsRecordingNote>(); }
    static const QString& settingsMicrophoneNote() { return text<Key::settingsMicrophoneNote>(); }
    static const QString& automationCopyLink() { return text<Key::automationCopyLink>(); }
    static const QString& automationShortHelp() { return text<Key::automationShortHelp>(); }
    static const QString& closeAfterDragOut() { return text<Key::closeAfterDragOut>(); }
    static const QString& captureShowMagnifier() { return text<Key::captureShowMagnifier>(); }
    static const QString& captureMagnifierHelp() { return text<Key::captureMagnifierHelp>(); }
    static const QString& welcome() { return text<Key::welcome>(); }
    static const QString& welcomeHelp() { return text<Key::welcomeHelp>(); }
    static const QString& newCapture() { return text<Key::newCapture>(); }
    static const QString& colorRed() { return text<Key::colorRed>(); }
    static const QString& colorBlue() { return text<Key::colorBlue>(); }
    static const QString& colorYellow() { return text<Key::colorYellow>(); }
    static const QString& colorBlack() { return text<Key::colorBlack>(); }
    static const QString& storagePolicy() { return text<Key::storagePolicy>(); }
    static const QString& dragPNGFile() { return text<Key::dragPNGFile>(); }
    static const QString& copied() { return text<Key::copied>(); }
    static const QString& pngFile() { return text<Key::pngFile>(); }
    static const QString& pixelsColumn() { return text<Key::pixelsColumn>(); }
    static const QString& modifiedColumn() { return text<Key::modifiedColumn>(); }
    static const QString& textOptions() { return text<Key::textOptions>(); }
    static const QString& imageMode() { return text<Key::imageMode>(); }
    static const QString& clipSaved() { return text<Key::clipSaved>(); }
    static const QString& clipRecovering() { return text<Key::clipRecovering>(); }
    static const QString& uiCaptureDetail() { return text<Key::uiCaptureDetail>(); }
    static const QString& uiClipDetail() { return text<Key::uiClipDetail>(); }
    static const QString& uiDropHint() { return text<Key::uiDropHint>(); }
    static const QString& uiCaptureSection() { return text<Key::uiCaptureSection>(); }
    static const QString& uiClipboardSection() { return text<Key::uiClipboardSection>(); }
    static const QString& uiStorageSection() { return text<Key::uiStorageSection>(); }
    static const QString& uiEditorSelectionHint() { return text<Key::uiEditorSelectionHint>(); }
    static const QString& uiRedactionHint() { return text<Key::uiRedactionHint>(); }
    static const QString& setupIntro() { return text<Key::setupIntro>(); }
    static const QString& setupShortcutHelp() { return text<Key::setupShortcutHelp>(); }
    static const QString& setupShortcutConflict() { return text<Key::setupShortcutConflict>(); }
    static const QString& appearanceSection() { return text<Key::appearanceSection>(); }
    static const QString& shotSaveAction() { return text<Key::shotSaveAction>(); }
    static const QString& shotEditAction() { return text<Key::shotEditAction>(); }
    static const QString& shotTextAction() { return text<Key::shotTextAction>(); }
    static const QString& shortcutReplacementTitle() {
        return text<Key::shortcutReplacementTitle>();
    }
    static const QString& shortcutReplaceDisplay() { return text<Key::shortcutReplaceDisplay>(); }
    static const QString& shortcutReplaceRegion() { return text<Key::shortcutReplaceRegion>(); }
    static const QString& shortcutReplacementHelp() { return text<Key::shortcutReplacementHelp>(); }
    static const QString& shortcutSystemRetained() { return text<Key::shortcutSystemRetained>(); }
    static const QString& shortcutRefreshStatus() { return text<Key::shortcutRefreshStatus>(); }
    static const QString& shortcutUseCoexistence() { return text<Key::shortcutUseCoexistence>(); }
    static const QString& shortcutSystemUnknown() { return text<Key::shortcutSystemUnknown>(); }
    static const QString& shortcutRegistered() { return text<Key::shortcutRegistered>(); }
    static const QString& shortcutNotRegistered() { return text<Key::shortcutNotRegistered>(); }
    static const QString& shortcutReceived() { return text<Key::shortcutReceived>(); }
    static const QString& shortcutNotReceived() { return text<Key::shortcutNotReceived>(); }
    static const QString& shortcutTestHelp() { return text<Key::shortcutTestHelp>(); }
    static const QString& setupCompletionHelp() { return text<Key::setupCompletionHelp>(); }
    static const QString& recordingMicrophoneHelp() { return text<Key::recordingMicrophoneHelp>(); }
    static const QString& recordingPreferencesHelp() {
        return text<Key::recordingPreferencesHelp>();
    }
    static const QString& capturePaletteAllDisplays() {
        return text<Key::capturePaletteAllDisplays>();
    }
    static const QString& capturePaletteDelay() { return text<Key::capturePaletteDelay>(); }
    static const QString& captureRememberRegionHelp() {
        return text<Key::captureRememberRegionHelp>();
    }
    static const QString& shortcutObservationHelp() { return text<Key::shortcutObservationHelp>(); }
    static const QString& shortcutHistoryUnavailable() {
        return text<Key::shortcutHistoryUnavailable>();
    }
    static const QString& shortcutObservationNotKnown() {
        return text<Key::shortcutObservationNotKnown>();
    }
    static const QString& shortcutObservationNotRecorded() {
        return text<Key::shortcutObservationNotRecorded>();
    }
    static const QString& setupNext() { return text<Key::setupNext>(); }
    static const QString& setupBack() { return text<Key::setupBack>(); }
    static const QString& setupEdit() { return text<Key::setupEdit>(); }
    static const QString& setupShortcutStepTitle() { return text<Key::setupShortcutStepTitle>(); }
    static const QString& setupStartStepTitle() { return text<Key::setupStartStepTitle>(); }
    static const QString& setupStepPending() { return text<Key::setupStepPending>(); }
    static const QString& setupLoginHelp() { return text<Key::setupLoginHelp>(); }
    static const QString& setupLoginRecommended() { return text<Key::setupLoginRecommended>(); }
    static const QString& setupLoginApprovalHelp() { return text<Key::setupLoginApprovalHelp>(); }
    static const QString& markupProperties() { return text<Key::markupProperties>(); }
    static const QString& exportMatte() { return text<Key::exportMatte>(); }
    static const QString& exportContinue() { return text<Key::exportContinue>(); }
    static const QString& moreMarkupTools() { return text<Key::moreMarkupTools>(); }
    static const QString& capturePresetSize() { return text<Key::capturePresetSize>(); }
    static const QString& capturePresetFree() { return text<Key::capturePresetFree>(); }
    static const QString& capturePresetCustom() { return text<Key::capturePresetCustom>(); }
    static const QString& captureWindowOffscreen() { return text<Key::captureWindowOffscreen>(); }
    static const QString& captureWindowTrim() { return text<Key::captureWindowTrim>(); }
    static const QString& captureWindowBackground() { return text<Key::captureWindowBackground>(); }
    static const QString& captureWindowTransparent() {
        return text<Key::captureWindowTransparent>();
    }
    static const QString& captureWindowWhite() { return text<Key::captureWindowWhite>(); }
    static const QString& captureWindowBlack() { return text<Key::captureWindowBlack>(); }
    static const QString& automationCaptureTitle() { return text<Key::automationCaptureTitle>(); }
    static const QString& automationTextTitle() { return text<Key::automationTextTitle>(); }
    static const QString& automationCopyTitle() { return text<Key::automationCopyTitle>(); }
    static const QString& automationReferencesTitle() {
        return text<Key::automationReferencesTitle>();
    }
    static const QString& automationLibraryTitle() { return text<Key::automationLibraryTitle>(); }
    static const QString& automationExportTitle() { return text<Key::automationExportTitle>(); }
    static const QString& recordingShortcuts() { return text<Key::recordingShortcuts>(); }
    static const QString& uiCaptureFeedback() { return text<Key::uiCaptureFeedback>(); }
    static const QString& uiAutomation() { return text<Key::uiAutomation>(); }
    static const QString& uiAddToComposition() { return text<Key::uiAddToComposition>(); }
    static const QString& uiFullImage() { return text<Key::uiFullImage>(); }
    static const QString& uiSourcePixels() { return text<Key::uiSourcePixels>(); }
    static const QString& uiOutputPixels() { return text<Key::uiOutputPixels>(); }
    static const QString& uiEditMenu() { return text<Key::uiEditMenu>(); }
    static const QString& uiExportDescription() { return text<Key::uiExportDescription>(); }
    static const QString& uiProjectDescription() { return text<Key::uiProjectDescription>(); }
    static const QString& uiDocumentStyle() { return text<Key::uiDocumentStyle>(); }
    static const QString& uiNoQR() { return text<Key::uiNoQR>(); }
    static const QString& uiStopDiscard() { return text<Key::uiStopDiscard>(); }
    static const QString& uiAutomationHelp() { return text<Key::uiAutomationHelp>(); }
    static const QString& keyDisplayClipboardAction() {
        return text<Key::keyDisplayClipboardAction>();
    }
    static const QString& keyRegionClipboardAction() {
        return text<Key::keyRegionClipboardAction>();
    }
    static const QString& statusMenuHintTitle() { return text<Key::statusMenuHintTitle>(); }
    static const QString& statusMenuHintHelp() { return text<Key::statusMenuHintHelp>(); }
    static const QString& shortcutHistoryBefore() { return text<Key::shortcutHistoryBefore>(); }
    static const QString& shortcutHistoryNow() { return text<Key::shortcutHistoryNow>(); }

    // Texts that take values, looked up on every call; whole numbers are written in plain
    // decimal digits, texts unchanged.
    static QString markupPaletteSlot(const auto& position, const auto& hexColor) {
        return format<Key::markupPaletteSlot>(position, hexColor);
    }
    static QString markupPaletteEmpty(const auto& position) {
        return format<Key::markupPaletteEmpty>(position);
    }
    static QString captureTitle(const auto& dateTime) {
        return format<Key::captureTitle>(dateTime);
    }
    static QString captureReady(const auto& width, const auto& height) {
        return format<Key::captureReady>(width, height);
    }
    static QString selectedWindow(const auto& windowTitle) {
        return format<Key::selectedWindow>(windowTitle);
    }
    static QString selectedCaptureArea(const auto& width, const auto& height) {
        return format<Key::selectedCaptureArea>(width, height);
    }
    static QString shotImageDimensions(const auto& width, const auto& height) {
        return format<Key::shotImageDimensions>(width, height);
    }
    static QString captureRegionShortcut(const auto& chord) {
        return format<Key::captureRegionShortcut>(chord);
    }
    static QString openShotEntry(const auto& number, const auto& title) {
        return format<Key::openShotEntry>(number, title);
    }
    static QString alreadyRunningHelp(const auto& location) {
        return format<Key::alreadyRunningHelp>(location);
    }
    static QString shortcutHeldByApplication(const auto& chord) {
        return format<Key::shortcutHeldByApplication>(chord);
    }
    static QString runningAppPath(const auto& path) { return format<Key::runningAppPath>(path); }
    static QString captureDisplayPartialFailure(const auto& failedCount,
                                                const auto& capturedCount) {
        return format<Key::captureDisplayPartialFailure>(failedCount, capturedCount);
    }
    static QString shortcutApplyFailed(const auto& reason) {
        return format<Key::shortcutApplyFailed>(reason);
    }
    static QString automationLastResult(const auto& result) {
        return format<Key::automationLastResult>(result);
    }
    static QString shortcutQuitHelp(const auto& chords) {
        return format<Key::shortcutQuitHelp>(chords);
    }
    static QString selectedAnnotation(const auto& position, const auto& count, const auto& kind,
                                      const auto& x, const auto& y, const auto& width,
                                      const auto& height, const auto& actionHint) {
        return format<Key::selectedAnnotation>(position, count, kind, x, y, width, height,
                                               actionHint);
    }
    static QString selectedObjects(const auto& count) {
        return format<Key::selectedObjects>(count);
    }
    static QString pixelMeasurementSource(const auto& measurement) {
        return format<Key::pixelMeasurementSource>(measurement);
    }
    static QString pixelMeasurementOutput(const auto& measurement) {
        return format<Key::pixelMeasurementOutput>(measurement);
    }
    static QString cropSnapResult(const auto& edges) { return format<Key::cropSnapResult>(edges); }
    static QString editorSummary(const auto& tool, const auto& width, const auto& height,
                                 const auto& annotationCount) {
        return format<Key::editorSummary>(tool, width, height, annotationCount);
    }
    static QString cropSummarySuffix(const auto& x, const auto& y) {
        return format<Key::cropSummarySuffix>(x, y);
    }
    static QString compositionDimensions(const auto& width, const auto& height,
                                         const auto& imageCount) {
        return format<Key::compositionDimensions>(width, height, imageCount);
    }
    static QString capturePaletteCountdown(const auto& seconds) {
        return format<Key::capturePaletteCountdown>(seconds);
    }
    static QString clipPreparation(const auto& width, const auto& height) {
        return format<Key::clipPreparation>(width, height);
    }
    static QString clipRecordingSeconds(const auto& seconds) {
        return format<Key::clipRecordingSeconds>(seconds);
    }
    static QString clipOperationTimedOut(const auto& stage) {
        return format<Key::clipOperationTimedOut>(stage);
    }
    static QString clipCaptureTitle(const auto& dateTime) {
        return format<Key::clipCaptureTitle>(dateTime);
    }
    static QString clipRecoveryFailed(const auto& count) {
        return format<Key::clipRecoveryFailed>(count);
    }
    static QString clipGIFWorkload(const auto& width, const auto& height, const auto& frameCount) {
        return format<Key::clipGIFWorkload>(width, height, frameCount);
    }
    static QString clipSavedBytes(const auto& fileSize) {
        return format<Key::clipSavedBytes>(fileSize);
    }
    static QString scrollCaptureProgress(const auto& width, const auto& height) {
        return format<Key::scrollCaptureProgress>(width, height);
    }
    static QString textWindowTitle(const auto& shotTitle) {
        return format<Key::textWindowTitle>(shotTitle);
    }
    static QString textImageDimensions(const auto& width, const auto& height) {
        return format<Key::textImageDimensions>(width, height);
    }
    static QString textQRCount(const auto& count) { return format<Key::textQRCount>(count); }
    static QString recentsNote(const auto& count) { return format<Key::recentsNote>(count); }
    static QString copyFailedReason(const auto& message) {
        return format<Key::copyFailedReason>(message);
    }
    static QString clipUnreadableItems(const auto& count) {
        return format<Key::clipUnreadableItems>(count);
    }
    static QString libraryBulkResult(const auto& exportedCount, const auto& failedCount) {
        return format<Key::libraryBulkResult>(exportedCount, failedCount);
    }
    static QString uiGuidePDFHelp(const auto& stepCount) {
        return format<Key::uiGuidePDFHelp>(stepCount);
    }
    static QString uiGuidePNGHelp(const auto& stepCount) {
        return format<Key::uiGuidePNGHelp>(stepCount);
    }
    static QString storageUsage(const auto& used, const auto& limit) {
        return format<Key::storageUsage>(used, limit);
    }
    static QString storageMoveFailures(const auto& count) {
        return format<Key::storageMoveFailures>(count);
    }
    static QString storageProtectedOverLimit(const auto& keptSize) {
        return format<Key::storageProtectedOverLimit>(keptSize);
    }
    static QString storageMoved(const auto& appTrashCount, const auto& systemTrashCount) {
        return format<Key::storageMoved>(appTrashCount, systemTrashCount);
    }
    static QString loginChangeFailed(const auto& message) {
        return format<Key::loginChangeFailed>(message);
    }
    static QString outputFolderSelected(const auto& path) {
        return format<Key::outputFolderSelected>(path);
    }
    static QString captureStatusSystem(const auto& chord) {
        return format<Key::captureStatusSystem>(chord);
    }
    static QString onboardingHeroSize(const auto& width, const auto& height) {
        return format<Key::onboardingHeroSize>(width, height);
    }
    static QString applyColorHelp(const auto& color) { return format<Key::applyColorHelp>(color); }
    static QString shortcutEvidenceRow(const auto& chord, const auto& desktopState,
                                       const auto& registration, const auto& delivery) {
        return format<Key::shortcutEvidenceRow>(chord, desktopState, registration, delivery);
    }
    static QString shortcutObservationRow(const auto& chord, const auto& firstKnown,
                                          const auto& now, const auto& registration,
                                          const auto& delivery) {
        return format<Key::shortcutObservationRow>(chord, firstKnown, now, registration, delivery);
    }

private:
    template <Key key>
    static const QString& text() {
        static_assert(argumentCount(key) == 0);
        static const QString value = render(key, {});
        return value;
    }

    template <Key key, class... Values>
    static QString format(const Values&... values) {
        static_assert(sizeof...(Values) == argumentCount(key));
        return render(key, {description(values)...});
    }

    // Each value as text: whole numbers in plain decimal digits (no grouping, the same in every
    // language), texts unchanged. A flag has no text of its own, so it does not compile.
    template <std::integral T>
    requires(!std::same_as<T, bool>) static QString description(T value) {
        return QString::number(value);
    }
    template <std::floating_point T>
    static QString description(T value) {
        // Shortest round-trip digits, independent of the C locale's decimal point.
        char digits[32];
        const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
        return QString::fromLatin1(digits, end - digits);
    }
    static QString description(const QString& value) { return value; }
    static QString description(QStringView value) { return value.toString(); }
    static QString description(std::string_view value) {
        return QString::fromUtf8(value.data(), qsizetype(value.size()));
    }
    static QString description(const char* value) { return QString::fromUtf8(value); }
};

} // namespace vistrel
