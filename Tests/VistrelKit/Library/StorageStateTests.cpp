#include "VistrelKit/Library/StorageState.h"

#include "VistrelKit/Localisation/L10n.h"

#include <QLocale>

#include <gtest/gtest.h>

namespace vistrel {
namespace {

QString bytes(std::int64_t count) {
    return QLocale().formattedDataSize(count, 1, QLocale::DataSizeSIFormat);
}

StorageReport report(std::int64_t used, std::int64_t limit) {
    StorageReport made;
    made.bytes = used;
    made.limit = limit;
    return made;
}

TEST(StorageState, MessagesAndAttentionOfEveryState) {
    StorageReport moved = report(3'000, 10'000);
    moved.failedMoves = 2;
    moved.movedToTrash = 3;
    StorageReport protectedOver = report(20'000, 10'000);
    protectedOver.protectedBytes = 15'000;
    StorageReport movedOnly = report(3'000, 10'000);
    movedOnly.movedToFinderTrash = 1;
    const QString usage = L10n::storageUsage(bytes(3'000), bytes(10'000));
    const struct {
        const char* name;
        StorageState state;
        QString message;
        bool attention;
    } cases[] = {
        {"before the first pass", StorageState(), L10n::storageChecking(), false},
        {"failed", StorageState::failed("The disk is gone."),
         L10n::storageFailure() + "The disk is gone.", true},
        {"exactly at the limit", StorageState::ready(report(10'000, 10'000)),
         L10n::storageUsage(bytes(10'000), bytes(10'000)), false},
        {"over the limit", StorageState::ready(report(10'001, 10'000)),
         L10n::storageUsage(bytes(10'001), bytes(10'000)) + "\n" + L10n::storageOverLimit(), true},
        {"protected items over the limit", StorageState::ready(protectedOver),
         L10n::storageUsage(bytes(20'000), bytes(10'000)) + "\n" +
             L10n::storageProtectedOverLimit(bytes(15'000)),
         true},
        {"failed and moved", StorageState::ready(moved),
         usage + "\n" + L10n::storageMoveFailures(2) + "\n" + L10n::storageMoved(3, 0), true},
        {"moved to the system trash", StorageState::ready(movedOnly),
         usage + "\n" + L10n::storageMoved(0, 1), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.state.message(), c.message);
        EXPECT_EQ(c.state.needsAttention(), c.attention);
    }
}

} // namespace
} // namespace vistrel
