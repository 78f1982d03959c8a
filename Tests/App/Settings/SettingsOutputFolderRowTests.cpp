#include "App/Settings/SettingsOutputFolderRow.h"

#include "App/Kit/Controls/ChromeLabel.h"
#include "App/Kit/Controls/ChromeTextButton.h"
#include "App/Settings/SettingsController.h"

#include "VistrelKit/Foundation/UserDefaults.h"
#include "VistrelKit/Localisation/L10n.h"

#include "SettingsTestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>

#include <algorithm>

#include <gtest/gtest.h>

namespace vistrel {
namespace {

using testing::SettingsFixture;

// The row over output-folder preferences whose folder checks the test decides.
struct FolderRow {
    QTemporaryDir folders;
    std::shared_ptr<UserDefaults> defaults = UserDefaults::inMemory();
    OutputFolderPreferences::DirectoryCheck answer =
        OutputFolderPreferences::DirectoryCheck::directory;
    SettingsFixture settings;

    explicit FolderRow(std::shared_ptr<UserDefaults> stored = nullptr) {
        if (stored)
            defaults = std::move(stored);
        SettingsController::Options options;
        options.outputFolders =
            OutputFolderPreferences::make(defaults, [this](const QString&) { return answer; });
        settings.make(std::move(options));
    }
    SettingsOutputFolderRow& row() const { return settings.controller->outputFolderRow(); }
    QString text() const { return row().status()->accessibleDescription(); }
    // The dialogs shown now; an answered one goes only later.
    int openDialogs() const {
        const QList<QFileDialog*> dialogs =
            settings.controller->window()->findChildren<QFileDialog*>();
        return int(std::count_if(dialogs.begin(), dialogs.end(),
                                 [](const QFileDialog* dialog) { return dialog->isVisible(); }));
    }
    void answerDialog(const std::optional<QString>& folder) {
        QFileDialog* dialog = row().picker();
        ASSERT_NE(dialog, nullptr);
        // As the dialog's buttons end it, without its own check of a typed name.
        QDialog* ending = dialog;
        if (folder)
            dialog->selectFile(*folder);
        ending->done(folder ? QDialog::Accepted : QDialog::Rejected);
    }
};

TEST(SettingsOutputFolderRow, ChoosingAFolderShowsItAndEnablesTheReset) {
    FolderRow folder;
    EXPECT_EQ(folder.text(), L10n::outputFolderNotSelected());
    EXPECT_FALSE(folder.row().resetButton()->isEnabled());
    EXPECT_EQ(folder.row().status()->objectName(), "settings.outputFolder.status");

    folder.row().chooseButton()->click();
    folder.row().chooseButton()->click();
    EXPECT_EQ(folder.openDialogs(), 1);
    folder.row().resetButton()->click(); // ignored while the dialog is open
    const QString chosen = folder.folders.path();
    folder.answerDialog(chosen);
    EXPECT_EQ(folder.text(), L10n::outputFolderSelected(chosen));
    EXPECT_TRUE(folder.row().resetButton()->isEnabled());
    EXPECT_EQ(folder.row().picker(), nullptr);

    folder.row().resetButton()->click();
    EXPECT_EQ(folder.text(), L10n::outputFolderNotSelected());
    EXPECT_FALSE(folder.row().resetButton()->isEnabled());
}

TEST(SettingsOutputFolderRow, ARefusedFolderKeepsItsReasonUntilTheNextChangeSucceeds) {
    FolderRow folder;
    folder.row().chooseButton()->click();
    folder.answerDialog(folder.folders.path());
    folder.answer = OutputFolderPreferences::DirectoryCheck::denied;
    const QString other = QDir(folder.folders.path()).filePath("other");
    ASSERT_TRUE(QDir().mkpath(other));
    folder.row().chooseButton()->click();
    folder.answerDialog(other);
    EXPECT_TRUE(folder.text().endsWith(u'\n' + L10n::outputFolderDenied()))
        << folder.text().toStdString();
    folder.settings.controller->refresh();
    EXPECT_TRUE(folder.text().endsWith(u'\n' + L10n::outputFolderDenied()));

    // A cancelled dialog changes nothing and gives the reset back.
    folder.row().chooseButton()->click();
    EXPECT_FALSE(folder.row().resetButton()->isEnabled());
    folder.answerDialog(std::nullopt);
    EXPECT_TRUE(folder.text().endsWith(u'\n' + L10n::outputFolderDenied()));
    EXPECT_TRUE(folder.row().resetButton()->isEnabled());

    folder.answer = OutputFolderPreferences::DirectoryCheck::directory;
    folder.row().chooseButton()->click();
    folder.answerDialog(other);
    EXPECT_EQ(folder.text(), L10n::outputFolderSelected(other));
}

// Settings that cannot be saved (a file of a newer version) refuse to forget the folder.
TEST(SettingsOutputFolderRow, AFailedResetSaysSoOnItsSecondLine) {
    QTemporaryDir home;
    const QString file = home.filePath("defaults.json");
    QFile newer(file);
    ASSERT_TRUE(newer.open(QIODevice::WriteOnly));
    newer.write(R"({"version":2,"values":{}})");
    newer.close();
    std::shared_ptr<UserDefaults> refusing = UserDefaults::open(file);
    // Kept for this run, though it cannot be saved.
    EXPECT_FALSE(refusing->set(OutputFolderPreferences::defaultsKey, home.path().toUtf8()));
    FolderRow folder(refusing);
    EXPECT_TRUE(folder.row().resetButton()->isEnabled());
    folder.row().resetButton()->click();
    EXPECT_EQ(folder.text(),
              L10n::outputFolderSelected(home.path()) + u'\n' + L10n::outputFolderSaveFailed());
    folder.settings.controller->refresh();
    EXPECT_TRUE(folder.text().endsWith(u'\n' + L10n::outputFolderSaveFailed()));
    EXPECT_EQ(folder.row().lastFailure(), OutputFolderPreferences::Failure::saveFailed);
}

TEST(SettingsOutputFolderRow, EveryFailureHasItsText) {
    using Failure = OutputFolderPreferences::Failure;
    const std::pair<Failure, QString> cases[] = {
        {Failure::invalid, L10n::outputFolderInvalid()},
        {Failure::stale, L10n::outputFolderStale()},
        {Failure::missing, L10n::outputFolderMissing()},
        {Failure::notDirectory, L10n::outputFolderNotDirectory()},
        {Failure::denied, L10n::outputFolderDenied()},
        {Failure::saveFailed, L10n::outputFolderSaveFailed()},
    };
    for (const auto& [failure, text] : cases)
        EXPECT_EQ(SettingsOutputFolderRow::failureText(failure), text);
}

} // namespace
} // namespace vistrel
