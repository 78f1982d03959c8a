#include "VistrelKit/Library/LibraryFixtures.h"

namespace vistrel {
namespace {

using testing::shotOf;

class DocumentStoreMetadataTests : public testing::StoreFixture {};

TEST_F(DocumentStoreMetadataTests, TagsNeedAReadableShotAndLeaveTheManifestAlone) {
    const ShotDocument document = shotOf();
    EXPECT_FALSE(runUntilComplete(m_store->setTags(document.id, {"work"})).hasValue());
    store(document);
    ASSERT_TRUE(runUntilComplete(m_store->setTags(document.id, {"Work", " work"})).hasValue());
    EXPECT_EQ(runUntilComplete(m_store->tags(document.id)).value(), QStringList{"Work"});
    EXPECT_EQ(runUntilComplete(m_store->metadata(document.id)).value(), document);
    EXPECT_EQ(runUntilComplete(m_store->setTags(document.id, {"a,b"})).error(),
              DocumentStoreError(DocumentFailure::invalid));
}

TEST_F(DocumentStoreMetadataTests, RenameRaisesTheRevisionOnlyForANewTitle) {
    const ShotDocument document = shotOf({40, 30}, "Shot");
    store(document);
    ASSERT_TRUE(runUntilComplete(m_store->rename(document.id, "  Shot \n")).hasValue());
    EXPECT_EQ(runUntilComplete(m_store->metadata(document.id)).value(), document);
    ASSERT_TRUE(runUntilComplete(m_store->rename(document.id, " Report ")).hasValue());
    const ShotDocument renamed = runUntilComplete(m_store->metadata(document.id)).value();
    EXPECT_EQ(renamed.title, "Report");
    EXPECT_EQ(renamed.revision, document.revision + 1);
    EXPECT_EQ(runUntilComplete(m_store->rename(document.id, "   ")).error(),
              DocumentStoreError(DocumentFailure::invalid));
}

} // namespace
} // namespace vistrel
