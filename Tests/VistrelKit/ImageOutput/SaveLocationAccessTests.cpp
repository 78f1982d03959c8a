#include "VistrelKit/ImageOutput/SaveLocationAccess.h"

#include <gtest/gtest.h>

#include <vector>

namespace vistrel {
namespace {

const QUrl first("file:///fixture/parent/../chosen.mp4?grant=original#scope");
const QUrl second("file:///fixture/new.gif?grant=second");

class SaveLocationAccessTests : public ::testing::Test {
protected:
    std::unique_ptr<SaveLocationAccess> grant(const QUrl& url) {
        return std::make_unique<SaveLocationAccess>(
            url, [this](const QUrl& stopped) { stops.push_back(stopped.toString()); });
    }

    std::vector<QString> stops;
};

TEST_F(SaveLocationAccessTests, TheLastReleaseStopsTheExactURLOnce) {
    auto document = grant(first);
    auto operation = document->retain();
    auto child = operation->retain();
    ASSERT_TRUE(operation && child);
    EXPECT_EQ(child->url(), first);

    document->release();
    document->release();
    EXPECT_EQ(document->retain(), nullptr);
    operation->release();
    EXPECT_TRUE(stops.empty());
    EXPECT_EQ(child->url().toString(), first.toString());

    child->release();
    child->release();
    EXPECT_EQ(stops, std::vector{first.toString()});
    EXPECT_EQ(child->retain(), nullptr);
}

TEST_F(SaveLocationAccessTests, DroppedHandlesEndThemselves) {
    auto document = grant(first);
    auto write = document->retain();
    document.reset();
    EXPECT_TRUE(stops.empty());
    EXPECT_EQ(write->url(), first);
    write.reset();
    EXPECT_EQ(stops, std::vector{first.toString()});
}

TEST_F(SaveLocationAccessTests, IndependentGrantsStopOnlyTheirOwnURL) {
    auto old = grant(first);
    auto oldWrite = old->retain();
    auto replacement = grant(second);
    old->release();
    old.reset();
    EXPECT_TRUE(stops.empty());
    replacement->release();
    EXPECT_EQ(stops, std::vector{second.toString()});
    oldWrite->release();
    EXPECT_EQ(stops, (std::vector{second.toString(), first.toString()}));
}

} // namespace
} // namespace vistrel
