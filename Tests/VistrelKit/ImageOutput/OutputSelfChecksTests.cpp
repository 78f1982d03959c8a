#include "VistrelKit/ImageOutput/OutputFolderPreferences.h"
#include "VistrelKit/ImageOutput/SaveLocationAccess.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace vistrel {
namespace {

TEST(SaveLocationChecks, EveryRuleOfTheGrantsHolds) {
    const std::map<QString, bool> checks = SaveLocationAccess::runFunctionalChecks();
    std::map<QString, bool> passed;
    for (const char* name : {"implicit_grant_constructor_and_retains_do_not_restart_scope",
                             "implicit_document_release_is_idempotent_and_cannot_retain_again",
                             "implicit_inflight_child_survives_document_and_operation_release",
                             "implicit_last_release_stops_exact_original_url_once",
                             "implicit_document_deinit_keeps_inflight_grant_alive",
                             "implicit_last_handle_deinit_stops_once",
                             "implicit_replacing_document_destination_preserves_old_write",
                             "implicit_new_destination_release_does_not_end_old_write",
                             "implicit_each_independent_grant_balances_exactly_once"})
        passed[QString::fromLatin1(name)] = true;
    EXPECT_EQ(checks, passed);
}

TEST(UnconfiguredOutputFolder, GrantsNoFolderEvenOneThatExists) {
    const QTemporaryDir real;
    ASSERT_TRUE(real.isValid());
    const auto preferences = OutputFolderPreferences::unconfiguredForFunctionalChecks();
    EXPECT_FALSE(preferences->hasSelection());
    EXPECT_EQ(preferences->status().kind, OutputFolderPreferences::Status::Kind::notSelected);
    EXPECT_FALSE(preferences->acquire());
    EXPECT_FALSE(preferences->acquire(QUrl::fromLocalFile(real.filePath("no.png"))));

    const auto selected = preferences->select(QUrl::fromLocalFile(real.path()));
    ASSERT_FALSE(selected);
    EXPECT_EQ(selected.error(), OutputFolderPreferences::Failure::invalid);
    EXPECT_FALSE(preferences->hasSelection());
    EXPECT_FALSE(preferences->acquire(QUrl::fromLocalFile(real.filePath("no.png"))));
    EXPECT_TRUE(preferences->clear());
    EXPECT_EQ(preferences->activeLeaseCount(), 0);
}

} // namespace
} // namespace vistrel
