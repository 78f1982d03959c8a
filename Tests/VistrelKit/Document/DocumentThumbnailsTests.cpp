#include "VistrelKit/Document/DocumentThumbnails.h"

#include "DocumentFixtures.h"
#include "VistrelKit/Runtime/EventLoop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>

namespace vistrel {
namespace {

using namespace vistrel::testing;

using Identity = DocumentThumbnails::Identity;
using Thumbnail = DocumentThumbnails::Thumbnail;

ShotDocument shot() {
    ShotDocument document = ShotDocument::make(QUuid::createUuid(), "Shot", {40, 30});
    document.revision = 3;
    return document;
}

// A store that renders at once and counts its renders.
struct CountingStore {
    std::shared_ptr<std::atomic<int>> renders = std::make_shared<std::atomic<int>>(0);

    DocumentThumbnails::Generate generate() const {
        return [renders = renders](ShotDocument document) {
            return render(renders, std::move(document));
        };
    }

    static Task<Thumbnail> render(std::shared_ptr<std::atomic<int>> renders,
                                  ShotDocument document) {
        ++*renders;
        QImage image(int(document.pixelSize.width), int(document.pixelSize.height),
                     QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        co_return image;
    }
};

TEST(DocumentThumbnailsTests, IdentityIgnoresWhatOnlyTheRevisionReports) {
    const ShotDocument base = shot();
    const struct {
        const char* name;
        std::function<void(ShotDocument&)> change;
        bool shared;
    } cases[] = {
        {"title", [](ShotDocument& d) { d.title = "Renamed"; }, true},
        {"dates",
         [](ShotDocument& d) {
             d.createdAt = d.createdAt.addSecs(-60);
             d.modifiedAt = d.modifiedAt.addSecs(60);
         },
         true},
        {"kept flag", [](ShotDocument& d) { d.kept = true; }, true},
        {"trash date", [](ShotDocument& d) { d.trashedAt = QDateTime::currentDateTimeUtc(); },
         true},
        {"revision", [](ShotDocument& d) { d.revision += 1; }, false},
        {"schema version", [](ShotDocument& d) { d.schemaVersion = 2; }, false},
        {"pixel width", [](ShotDocument& d) { d.pixelSize.width += 1; }, false},
        {"pixel height", [](ShotDocument& d) { d.pixelSize.height += 1; }, false},
        {"edits",
         [](ShotDocument& d) {
             d.edits.annotations.push_back(annotationOf(AnnotationKind::arrow));
         },
         false},
        {"content kind", [](ShotDocument& d) { d.content = DocumentContentKind::composition; },
         false},
        {"identifier", [](ShotDocument& d) { d.id = QUuid::createUuid(); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ShotDocument changed = base;
        c.change(changed);
        EXPECT_EQ(Identity(base) == Identity(changed), c.shared);
        if (c.shared) {
            EXPECT_EQ(qHash(Identity(base), 7), qHash(Identity(changed), 7));
        }
    }
}

TEST(DocumentThumbnailsTests, ShotsThatLookTheSameShareOneThumbnail) {
    const CountingStore store;
    DocumentThumbnails thumbnails(store.generate());
    const ShotDocument document = shot();
    ShotDocument renamed = document;
    renamed.title = "Renamed";
    renamed.kept = true;

    const Thumbnail first = runUntilComplete(thumbnails.image(document));
    ASSERT_TRUE(first);
    EXPECT_EQ(first->size(), QSize(40, 30));
    EXPECT_TRUE(runUntilComplete(thumbnails.image(renamed)));
    EXPECT_EQ(*store.renders, 1);

    ShotDocument edited = document;
    edited.revision += 1;
    EXPECT_TRUE(runUntilComplete(thumbnails.image(edited)));
    EXPECT_EQ(*store.renders, 2);
    EXPECT_EQ(runUntilComplete(thumbnails.statistics()).cachedCount, 2);
}

TEST(DocumentThumbnailsTests, InvalidDocumentFailsBeforeAnythingIsQueued) {
    const CountingStore store;
    DocumentThumbnails thumbnails(store.generate());
    const struct {
        const char* name;
        std::function<void(ShotDocument&)> change;
        DocumentThumbnails::Failure expected;
    } cases[] = {
        {"future schema", [](ShotDocument& d) { d.schemaVersion = 11; },
         DocumentFailure::unsupportedVersion},
        {"empty image",
         [](ShotDocument& d) {
             d.pixelSize = {0, 30};
         },
         DocumentFailure::invalid},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ShotDocument document = shot();
        c.change(document);
        const Thumbnail result = runUntilComplete(thumbnails.image(document));
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error(), c.expected);
    }
    EXPECT_EQ(*store.renders, 0);
    EXPECT_EQ(runUntilComplete(thumbnails.statistics()), ThumbnailStatistics{});
}

TEST(DocumentThumbnailsTests, CancelledCallerIsRefusedBeforeValidation) {
    const CountingStore store;
    DocumentThumbnails thumbnails(store.generate());
    ShotDocument invalid = shot();
    invalid.schemaVersion = 11;
    const auto handle = spawnDetached(MainExecutor::shared(), thumbnails.image(invalid));
    handle.cancel();
    EXPECT_THROW(runUntilComplete(handle), CancellationError);
}

} // namespace
} // namespace vistrel
