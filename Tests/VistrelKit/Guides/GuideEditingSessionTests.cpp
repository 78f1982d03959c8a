#include "VistrelKit/Guides/GuideFixtures.h"

namespace vistrel {
namespace {

using testing::stepImage;

// An image charged `archived` bytes when given, else 4 bytes a declared pixel, with nothing
// decoded or allocated for its pixels.
RenderSnapshot chargedImage(PixelSize size, std::optional<QByteArray> archived = std::nullopt) {
    const std::shared_ptr<ImageAsset> asset(new ImageAsset({}, QUuid::createUuid(), size, QImage(),
                                                           DecodedImageCache::shared(),
                                                           std::nullopt, std::move(archived)));
    return RenderSnapshot(asset, ShotDocument::make(QUuid::createUuid(), "Charged", size),
                          DocumentAssets());
}

RenderSnapshot archivedImageOfLength(qsizetype bytes) {
    return chargedImage({4, 4}, QByteArray(bytes, '\0'));
}

class GuideEditingSessionTests : public ::testing::Test {
protected:
    GuideEditingSessionTests() {
        session.onChange = [this] { ++changes; };
    }
    GuideDocument retitled(const QString& title) const {
        GuideDocument next = session.document();
        next.title = title;
        return next;
    }

    GuideEditingSession session{"Guide"};
    int changes = 0;
};

TEST_F(GuideEditingSessionTests, CommitsChangeTheDocumentOnlyWhenValid) {
    EXPECT_TRUE(session.commit(session.document()));
    EXPECT_FALSE(session.canUndo());
    EXPECT_EQ(changes, 0);

    EXPECT_TRUE(session.commit(retitled("Next")));
    EXPECT_EQ(session.document().title, "Next");
    EXPECT_TRUE(session.canUndo());
    EXPECT_EQ(changes, 1);

    GuideDocument otherGuide = retitled("Other");
    otherGuide.id = QUuid::createUuid();
    GuideDocument unknownImage = session.document();
    unknownImage.steps.push_back(testing::stepOf(QUuid::createUuid()));
    for (const GuideDocument& refused : {otherGuide, retitled(QString(101, u'a')), unknownImage}) {
        EXPECT_FALSE(session.commit(refused));
    }
    EXPECT_EQ(session.document().title, "Next");
    EXPECT_EQ(changes, 1);
}

TEST_F(GuideEditingSessionTests, HistoryKeeps32DocumentsAndNewCommitsDropRedo) {
    for (int index = 1; index <= 33; ++index)
        ASSERT_TRUE(session.commit(retitled(QString::number(index))));
    int undos = 0;
    while (session.canUndo()) {
        session.undo();
        ++undos;
    }
    EXPECT_EQ(undos, 32);
    EXPECT_EQ(session.document().title, "1");
    session.redo();
    EXPECT_EQ(session.document().title, "2");
    ASSERT_TRUE(session.commit(retitled("Branch")));
    EXPECT_FALSE(session.canRedo());
    const int before = changes;
    session.redo();
    EXPECT_EQ(changes, before);
}

TEST_F(GuideEditingSessionTests, AppendTitlesStepsAndUndoKeepsDeletedImages) {
    const QString longTitle(150, u'x');
    const QUuid first = session.append(stepImage(40, 30, Qt::red, longTitle)).value();
    EXPECT_EQ(session.document().steps.front().title, QString(100, u'x'));
    const auto refused = session.append(stepImage(), longTitle);
    EXPECT_EQ(refused.error(), GuideFailure::invalid);
    EXPECT_EQ(session.heldImageCount(), 1);
    EXPECT_EQ(session.document().steps.size(), 1u);

    GuideDocument deleted = session.document();
    deleted.steps.clear();
    ASSERT_TRUE(session.commit(deleted));
    EXPECT_EQ(session.heldImageCount(), 1);
    EXPECT_TRUE(session.snapshot().value().resources().isEmpty());
    session.undo();
    ASSERT_EQ(session.document().steps.size(), 1u);
    EXPECT_EQ(session.document().steps.front().id, first);
    EXPECT_EQ(session.snapshot().value().resources().size(), 1);
}

TEST_F(GuideEditingSessionTests, ImageChargeIsBoundedInclusively) {
    // 16,383 × 8,192 pixels of 4 bytes and 32,768 PNG bytes are exactly 536,870,912 bytes.
    const RenderSnapshot big = chargedImage({16'383, 8'192});
    {
        GuideEditingSession exact("Exact");
        ASSERT_TRUE(exact.append(archivedImageOfLength(32'768)));
        EXPECT_TRUE(exact.append(big));
    }
    GuideEditingSession over("Over");
    ASSERT_TRUE(over.append(archivedImageOfLength(32'769)));
    EXPECT_EQ(over.append(big).error(), GuideFailure::capacity);
    EXPECT_EQ(over.heldImageCount(), 1);
}

TEST_F(GuideEditingSessionTests, AGuideHoldsAtMost64Steps) {
    for (int index = 0; index < 64; ++index)
        ASSERT_TRUE(session.append(stepImage(2, 2)));
    EXPECT_EQ(session.append(stepImage(2, 2)).error(), GuideFailure::capacity);
    EXPECT_EQ(session.heldImageCount(), 64);
}

TEST_F(GuideEditingSessionTests, ReplaceImageChecksTheStepAndTheImage) {
    const QUuid step = session.append(stepImage()).value();
    EXPECT_EQ(session.replaceImage(QUuid::createUuid(), stepImage()).error(),
              GuideWorkFailure(GuideFailure::invalid));
    RenderSnapshot damaged = stepImage();
    ShotDocument document = damaged.document();
    document.edits.annotations.push_back(
        testing::imageAnnotationOf(testing::assetOf(testing::encodedPng(2, 2)).reference()));
    document.schemaVersion = document.requiredSchemaVersion();
    const RenderSnapshot missingPicture(damaged.asset(), document, DocumentAssets());
    EXPECT_EQ(session.replaceImage(step, missingPicture).error(),
              GuideWorkFailure(DocumentFailure::invalid));
    EXPECT_EQ(session.heldImageCount(), 1);
    const QUuid before = session.document().steps.front().resourceID;
    ASSERT_TRUE(session.replaceImage(step, stepImage()));
    EXPECT_NE(session.document().steps.front().resourceID, before);
    EXPECT_EQ(session.heldImageCount(), 2);
}

} // namespace
} // namespace vistrel
