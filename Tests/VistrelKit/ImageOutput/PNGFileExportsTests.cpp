#include "VistrelKit/ImageOutput/OutputError.h"
#include "VistrelKit/ImageOutput/PNGFileExports.h"
#include "VistrelKit/ImageOutput/PNGSaveSession.h"
#include "VistrelKit/Runtime/EventLoop.h"
#include "VistrelKit/Runtime/ParkedContinuation.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace vistrel {
namespace {

Task<QByteArray> bytes(QByteArray data) {
    co_return data;
}

PNGFileExports::Data dataOf(const QByteArray& data) {
    return [data] { return bytes(data); };
}

QByteArray contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A writer that records the order of writes and fails the paths it is told to.
struct RecordingWriter {
    std::shared_ptr<std::vector<QByteArray>> order = std::make_shared<std::vector<QByteArray>>();
    std::shared_ptr<QSet<QByteArray>> failing = std::make_shared<QSet<QByteArray>>();

    PNGFileExports::Writer writer() const {
        return [order = order, failing = failing](QByteArray data, QUrl url) -> Task<void> {
            order->push_back(data);
            if (failing->contains(data)) {
                throw OutputError(QStringLiteral("No space left."));
            }
            co_await PNGFileExports::defaultWriter()(data, url);
        };
    }
};

TEST(PNGFileExports, WritesToOneFileLandInRequestOrder) {
    QTemporaryDir folder;
    const QUrl file = QUrl::fromLocalFile(folder.filePath("shot.png"));
    RecordingWriter recording;
    PNGFileExports exports(recording.writer());
    std::vector<PNGFileExportResult> results;
    for (const char* data : {"one", "two", "three"}) {
        exports.enqueue(file, nullptr, dataOf(data),
                        [&](const PNGFileExportResult& result) { results.push_back(result); });
    }
    EXPECT_EQ(exports.pendingCount(), 3);
    runUntilComplete(exports.waitForPending());
    EXPECT_EQ(*recording.order, (std::vector<QByteArray>{"one", "two", "three"}));
    EXPECT_EQ(contents(file.toLocalFile()), "three");
    EXPECT_EQ(results, std::vector<PNGFileExportResult>(3, PNGFileExportResult::saved()));
    EXPECT_EQ(exports.pendingCount(), 0);
}

TEST(PNGFileExports, AFailedWriteDoesNotBlockTheNextToTheSameFile) {
    QTemporaryDir folder;
    const QUrl file = QUrl::fromLocalFile(folder.filePath("shot.png"));
    RecordingWriter recording;
    recording.failing->insert("first");
    PNGFileExports exports(recording.writer());
    const auto first = exports.enqueue(file, nullptr, dataOf("first"), {});
    const auto second = exports.enqueue(file, nullptr, dataOf("second"), {});
    EXPECT_EQ(runUntilComplete(first),
              PNGFileExportResult::failed(QStringLiteral("No space left.")));
    EXPECT_EQ(runUntilComplete(second), PNGFileExportResult::saved());
    EXPECT_EQ(contents(file.toLocalFile()), "second");
}

TEST(PNGFileExports, PathsToOneFileThroughALinkShareOneChain) {
    QTemporaryDir folder;
    ASSERT_TRUE(QDir(folder.path()).mkdir("real"));
    ASSERT_TRUE(QFile::link(folder.filePath("real"), folder.filePath("link")));
    const QUrl direct = QUrl::fromLocalFile(folder.filePath("real/shot.png"));
    const QUrl linked = QUrl::fromLocalFile(folder.filePath("link/./shot.png"));
    EXPECT_EQ(PNGFileExports::chainKey(direct), PNGFileExports::chainKey(linked));

    // The first write is held; the second, through the link, must wait for it.
    const ParkedContinuation<> held;
    auto order = std::make_shared<std::vector<QByteArray>>();
    PNGFileExports exports([held, order](QByteArray data, QUrl url) -> Task<void> {
        if (data == "old") {
            co_await held;
        }
        order->push_back(data);
        co_await PNGFileExports::defaultWriter()(data, url);
    });
    exports.enqueue(direct, nullptr, dataOf("old"), {});
    exports.enqueue(linked, nullptr, dataOf("new"), {});
    runUntil([&] { return held.isParked(); });
    EXPECT_TRUE(order->empty());
    held.resume();
    runUntilComplete(exports.waitForPending());
    EXPECT_EQ(*order, (std::vector<QByteArray>{"old", "new"}));
    EXPECT_EQ(contents(direct.toLocalFile()), "new");
}

TEST(PNGFileExports, ANonFileDestinationFailsWithoutProducingBytes) {
    PNGFileExports exports;
    bool produced = false;
    const auto write = exports.enqueue(QUrl("https://example.test/shot.png"), nullptr,
                                       [&]() -> Task<QByteArray> {
                                           produced = true;
                                           co_return QByteArray("x");
                                       },
                                       {});
    const PNGFileExportResult result = runUntilComplete(write);
    EXPECT_EQ(result.kind(), PNGFileExportResult::Kind::failed);
    EXPECT_FALSE(result.message().isEmpty());
    EXPECT_FALSE(produced);
}

class FixedPNG final : public RenderedPNGSource {
public:
    Task<QByteArray> png(RenderSnapshot) override { co_return QByteArray("png"); }
    Task<void> clear() override { co_return; }
};

RenderSnapshot emptySnapshot() {
    QImage image(4, 4, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    return RenderSnapshot::fromImage(image, ShotDocument::make(QUuid::createUuid(), "t", {4, 4}),
                                     DocumentAssets::empty());
}

TEST(PNGSaveSession, AFreshSessionHasNowhereToSaveAndCallsNoCompletion) {
    PNGSaveSession session;
    PNGFileExports exports;
    bool called = false;
    EXPECT_FALSE(session.destination());
    EXPECT_FALSE(session.save(emptySnapshot(), std::make_shared<FixedPNG>(), exports, std::nullopt,
                              nullptr, [&](const PNGFileExportResult&) { called = true; }));
    runUntil([] { return true; });
    EXPECT_FALSE(called);
}

TEST(PNGSaveSession, TheDestinationFallsBackToTheLastGoodFileAfterAFailure) {
    QTemporaryDir folder;
    const QUrl good = QUrl::fromLocalFile(folder.filePath("good.png"));
    const QUrl bad = QUrl::fromLocalFile(folder.filePath("missing/bad.png"));
    PNGSaveSession session;
    PNGFileExports exports;
    const auto cache = std::make_shared<FixedPNG>();
    runUntilComplete(*session.save(emptySnapshot(), cache, exports, good, nullptr, {}));
    EXPECT_EQ(session.destination(), good);
    const auto failing = session.save(emptySnapshot(), cache, exports, bad, nullptr, {});
    EXPECT_EQ(session.destination(), bad);
    EXPECT_EQ(runUntilComplete(*failing).kind(), PNGFileExportResult::Kind::failed);
    EXPECT_EQ(session.destination(), good);
}

TEST(PNGSaveSession, ANewerChoiceStaysWhenAnOlderSaveFinishesLast) {
    QTemporaryDir folder;
    const QUrl first = QUrl::fromLocalFile(folder.filePath("a.png"));
    const QUrl second = QUrl::fromLocalFile(folder.filePath("b.png"));
    const ParkedContinuation<> held;
    PNGFileExports exports([held, first](QByteArray data, QUrl url) -> Task<void> {
        if (url == first) {
            co_await held;
        }
        co_await PNGFileExports::defaultWriter()(data, url);
    });
    PNGSaveSession session;
    const auto cache = std::make_shared<FixedPNG>();
    const auto a = session.save(emptySnapshot(), cache, exports, first, nullptr, {});
    const auto b = session.save(emptySnapshot(), cache, exports, second, nullptr, {});
    runUntilComplete(*b);
    EXPECT_EQ(session.destination(), second);
    held.resume();
    runUntilComplete(*a);
    EXPECT_EQ(session.destination(), second);
}

} // namespace
} // namespace vistrel
