#include "VistrelKit/Updates/UpdateInstallSession.h"

#include <gtest/gtest.h>

using namespace vistrel;
using ReadyAction = UpdateInstallSession::ReadyAction;

TEST(UpdateInstallSessionTests, ConsentDecidesWhatTheReadyStageDoes) {
    UpdateInstallSession session;
    EXPECT_EQ(session.readyAction(true), ReadyAction::prompt);
    session.choseInstall(true);
    EXPECT_EQ(session.readyAction(true), ReadyAction::prompt);
    session.choseInstall(false);
    EXPECT_EQ(session.readyAction(true), ReadyAction::install);
    EXPECT_EQ(session.readyAction(false), ReadyAction::wait);
    session.reset();
    EXPECT_EQ(session, UpdateInstallSession{});
}

TEST(UpdateInstallSessionTests, AnyActivityHoldsTheRelaunch) {
    EXPECT_TRUE(UpdateInstallSession::canRelaunch({}));
    for (bool UpdateInstallSession::Activity::*field :
         {&UpdateInstallSession::Activity::capturing, &UpdateInstallSession::Activity::recording,
          &UpdateInstallSession::Activity::enteringText, &UpdateInstallSession::Activity::modal,
          &UpdateInstallSession::Activity::uncommittedDraft}) {
        UpdateInstallSession::Activity activity;
        activity.*field = true;
        EXPECT_FALSE(UpdateInstallSession::canRelaunch(activity));
    }
}
