#include "App/Updates/StandardUpdateUserDriver.h"

#include "App/Updates/UpdaterDelegate.h"
#include "Support/EventWait.h"

#include "VistrelKit/Localisation/L10n.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace vistrel;
using vistrel::testing::waitFor;

namespace {

class RecordingDelegate final : public UpdaterDelegate {
public:
    QStringList calls;
    bool supportsGentleScheduledUpdateReminders() const override { return true; }
    bool standardUserDriverShouldHandleShowingScheduledUpdate(const UpdateItem&,
                                                              bool) const override {
        return false;
    }
    void standardUserDriverWillHandleShowingUpdate(bool handles, const UpdateItem&,
                                                   UpdateState) override {
        calls << (handles ? "shows" : "waits");
    }
    void standardUserDriverDidReceiveUserAttention(const UpdateItem&) override {
        calls << "attention";
    }
    void standardUserDriverWillFinishUpdateSession() override { calls << "finish"; }
};

template <class Window>
Window* shown(const QString& name) {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == name && widget->isVisible())
            return qobject_cast<Window*>(widget);
    }
    return nullptr;
}

QAbstractButton* button(QMessageBox& window, const QString& name) {
    for (QAbstractButton* candidate : window.buttons())
        if (candidate->objectName() == name)
            return candidate;
    return nullptr;
}

UpdateItem update(bool informationOnly = false) {
    UpdateItem item;
    item.version = QStringLiteral("2.0");
    item.notes = QStringLiteral("Sharper arrows.");
    item.informationOnly = informationOnly;
    return item;
}

} // namespace

TEST(StandardUpdateUserDriverTests, FoundUpdateAnswersWithTheButtonPressed) {
    const struct {
        const char* button;
        UpdateChoice choice;
    } cases[] = {{"updates.install", UpdateChoice::install},
                 {"updates.skip", UpdateChoice::skip},
                 {"updates.later", UpdateChoice::dismiss}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        RecordingDelegate delegate;
        StandardUpdateUserDriver driver(delegate, QStringLiteral("1.0"));
        std::vector<UpdateChoice> answers;
        driver.showUpdateFound(update(), {UpdateState::Stage::notDownloaded, true},
                               [&](UpdateChoice choice) { answers.push_back(choice); });
        QMessageBox* window = shown<QMessageBox>(QStringLiteral("updates.found"));
        ASSERT_TRUE(window);
        EXPECT_EQ(window->text(), L10n::updateFoundTitle(QStringLiteral("2.0")));
        EXPECT_FALSE(window->isModal());
        button(*window, c.button)->click();
        ASSERT_TRUE(waitFor([&] { return !answers.empty(); }));
        EXPECT_EQ(answers, std::vector{c.choice});
        EXPECT_EQ(delegate.calls, QStringList{"shows"});
    }
}

TEST(StandardUpdateUserDriverTests, InformationOnlyUpdateOffersNoInstall) {
    RecordingDelegate delegate;
    StandardUpdateUserDriver driver(delegate, QStringLiteral("1.0"));
    driver.showUpdateFound(update(true), {UpdateState::Stage::notDownloaded, true},
                           [](UpdateChoice) {});
    QMessageBox* window = shown<QMessageBox>(QStringLiteral("updates.found"));
    ASSERT_TRUE(window);
    EXPECT_FALSE(button(*window, "updates.install"));
    EXPECT_EQ(window->informativeText(), L10n::updateNotWritable());
    driver.dismissUpdateInstallation();
    EXPECT_FALSE(shown<QMessageBox>(QStringLiteral("updates.found")));
}

TEST(StandardUpdateUserDriverTests, ScheduledUpdateWaitsUnseenUntilBroughtIntoFocus) {
    RecordingDelegate delegate;
    StandardUpdateUserDriver driver(delegate, QStringLiteral("1.0"));
    std::vector<UpdateChoice> answers;
    driver.showUpdateFound(update(), {UpdateState::Stage::notDownloaded, false},
                           [&](UpdateChoice choice) { answers.push_back(choice); });
    EXPECT_FALSE(shown<QMessageBox>(QStringLiteral("updates.found")));
    EXPECT_EQ(delegate.calls, QStringList{"waits"});
    driver.showUpdateInFocus();
    EXPECT_EQ(delegate.calls, (QStringList{"waits", "attention"}));
    QMessageBox* window = shown<QMessageBox>(QStringLiteral("updates.found"));
    ASSERT_TRUE(window);
    button(*window, "updates.install")->click();
    ASSERT_TRUE(waitFor([&] { return !answers.empty(); }));
    EXPECT_EQ(answers, std::vector{UpdateChoice::install});
}

TEST(StandardUpdateUserDriverTests, ProgressCancelsOnlyForTheUser) {
    RecordingDelegate delegate;
    StandardUpdateUserDriver driver(delegate, QStringLiteral("1.0"));
    int cancellations = 0;
    driver.showDownloadInitiated([&] { ++cancellations; });
    driver.showDownloadDidReceiveExpectedContentLength(200);
    driver.showDownloadDidReceiveData(100);
    QProgressDialog* progress = shown<QProgressDialog>(QStringLiteral("updates.progress"));
    ASSERT_TRUE(progress);
    EXPECT_EQ(progress->value(), 500);
    // The next stage replaces the window without cancelling the download.
    driver.showDownloadDidStartExtractingUpdate();
    EXPECT_EQ(cancellations, 0);
    driver.showUserInitiatedUpdateCheck([&] { ++cancellations; });
    progress = shown<QProgressDialog>(QStringLiteral("updates.progress"));
    ASSERT_TRUE(progress);
    QPushButton* cancel = progress->findChild<QPushButton*>();
    ASSERT_TRUE(cancel);
    cancel->click();
    EXPECT_EQ(cancellations, 1);
}

TEST(StandardUpdateUserDriverTests, ErrorWindowNamesTheFailure) {
    RecordingDelegate delegate;
    StandardUpdateUserDriver driver(delegate, QStringLiteral("1.0"));
    bool acknowledged = false;
    driver.showUpdaterError(UpdateFailure::signatureInvalid, [&] { acknowledged = true; });
    QMessageBox* window = shown<QMessageBox>(QStringLiteral("updates.error"));
    ASSERT_TRUE(window);
    EXPECT_EQ(window->informativeText(), L10n::updateArchiveRefused());
    window->close();
    ASSERT_TRUE(waitFor([&] { return acknowledged; }));
}
