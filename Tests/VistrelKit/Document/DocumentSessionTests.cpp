#include "VistrelKit/Document/DocumentSession.h"

#include "DocumentFixtures.h"

#include <gtest/gtest.h>

#include <map>

namespace vistrel {
namespace {

using namespace vistrel::testing;

// Pictures of a given PNG length, made once: the large ones take a while to hash.
const DocumentAsset& pictureOf(qsizetype byteCount, int seed = 0) {
    static std::map<std::pair<qsizetype, int>, DocumentAsset> made;
    const auto key = std::pair(byteCount, seed);
    if (const auto found = made.find(key); found != made.end())
        return found->second;
    return made.emplace(key, assetOf(declaredPngOfLength(byteCount, seed))).first->second;
}

class DocumentSessionTests : public ::testing::Test {
protected:
    DocumentSessionTests() {
        m_session.setOnChange([this] { ++m_changes; });
    }

    // An edit state that differs from every other one of another step number.
    static EditState stepOf(int step, std::vector<DocumentAssetReference> pictures = {}) {
        EditState edits;
        edits.annotations.push_back(
            annotationOf(AnnotationKind::arrow, {{0, 0}, {double(step), 5}}));
        edits.annotations.back().id =
            QUuid::fromString(QStringLiteral("0f8fad5b-d9cb-469f-a165-70867728950e"));
        for (const DocumentAssetReference& picture : pictures)
            edits.annotations.push_back(imageAnnotationOf(picture));
        return edits;
    }

    bool commitStep(int step, const std::vector<const DocumentAsset*>& pictures = {}) {
        std::vector<DocumentAssetReference> references;
        std::vector<DocumentAsset> adding;
        for (const DocumentAsset* picture : pictures) {
            references.push_back(picture->reference());
            adding.push_back(*picture);
        }
        return m_session.commit(stepOf(step, references), setOf(adding));
    }

    int undoAll() {
        int steps = 0;
        for (; m_session.canUndo(); ++steps)
            m_session.undo();
        return steps;
    }

    ImageAsset::Pointer m_source =
        ImageAsset::fromSnapshotImage(QImage(640, 480, QImage::Format_ARGB32));
    DocumentSession m_session{m_source, QStringLiteral("Shot")};
    int m_changes = 0;
};

TEST_F(DocumentSessionTests, FreshSessionHasAnEmptyDocument) {
    const ShotDocument& document = m_session.document();
    EXPECT_EQ(document.schemaVersion, 1);
    EXPECT_EQ(document.revision, 0u);
    EXPECT_EQ(document.createdAt, document.modifiedAt);
    EXPECT_EQ(document.pixelSize, PixelSize(640, 480));
    EXPECT_EQ(document.title, QStringLiteral("Shot"));
    EXPECT_EQ(document.edits, EditState{});
    EXPECT_TRUE(m_session.assets().isEmpty());
    EXPECT_FALSE(m_session.canUndo());
    EXPECT_FALSE(m_session.canRedo());
}

TEST_F(DocumentSessionTests, CommitRecordsOneStepAndReportsIt) {
    ASSERT_TRUE(commitStep(1));
    EXPECT_EQ(m_session.document().edits, stepOf(1));
    EXPECT_EQ(m_session.document().revision, 1u);
    EXPECT_EQ(m_changes, 1);
    EXPECT_TRUE(m_session.canUndo());
}

TEST_F(DocumentSessionTests, EqualOrInvalidEditsChangeNothing) {
    ASSERT_TRUE(commitStep(1));
    EXPECT_TRUE(m_session.commit(stepOf(1)));
    EditState invalid = stepOf(2);
    invalid.annotations[0].lineWidth = 0;
    EXPECT_FALSE(m_session.commit(invalid));
    EXPECT_EQ(m_session.document().edits, stepOf(1));
    EXPECT_EQ(m_session.document().revision, 1u);
    EXPECT_EQ(m_changes, 1);
    EXPECT_EQ(undoAll(), 1);
}

TEST_F(DocumentSessionTests, EditsAreCheckedAgainstTheSourceImage) {
    EditState edits;
    edits.crop = PixelRect{0, 0, 32'768, 1'954};
    EXPECT_FALSE(m_session.commit(edits));
    edits.crop = PixelRect{600, 400, 100, 100};
    ASSERT_TRUE(m_session.commit(edits));
    EXPECT_GE(m_session.document().schemaVersion, 4) << "a crop reaching beyond the image";
}

TEST_F(DocumentSessionTests, CropInsideTheImageKeepsTheVersion) {
    EditState edits;
    edits.crop = PixelRect{10, 10, 100, 100};
    ASSERT_TRUE(m_session.commit(edits));
    EXPECT_EQ(m_session.document().schemaVersion, 1);
}

TEST_F(DocumentSessionTests, HistoryKeepsTheLatestHundredSteps) {
    for (int step = 1; step <= 101; ++step)
        ASSERT_TRUE(commitStep(step));
    EXPECT_EQ(undoAll(), 100);
    EXPECT_EQ(m_session.document().edits, stepOf(1)) << "the state before the first commit is gone";
}

TEST_F(DocumentSessionTests, UndoAndRedoRestoreAndCountAsChanges) {
    ASSERT_TRUE(commitStep(1));
    ASSERT_TRUE(commitStep(2));
    m_session.undo();
    EXPECT_EQ(m_session.document().edits, stepOf(1));
    EXPECT_TRUE(m_session.canRedo());
    m_session.redo();
    EXPECT_EQ(m_session.document().edits, stepOf(2));
    EXPECT_EQ(m_session.document().revision, 4u);
    EXPECT_EQ(m_changes, 4);
    m_session.redo();
    EXPECT_EQ(m_changes, 4) << "nothing to redo";

    m_session.undo();
    ASSERT_TRUE(commitStep(3));
    EXPECT_FALSE(m_session.canRedo());
}

TEST_F(DocumentSessionTests, VersionIsNeverLoweredByUndo) {
    EditState grouped = stepOf(1);
    grouped.annotations.push_back(annotationOf(AnnotationKind::line));
    const QUuid group = QUuid::createUuid();
    grouped.annotations[0].groupID = group;
    grouped.annotations[1].groupID = group;
    ASSERT_TRUE(m_session.commit(grouped));
    EXPECT_EQ(m_session.document().schemaVersion, 9);
    m_session.undo();
    EXPECT_EQ(m_session.document().schemaVersion, 9);
}

TEST_F(DocumentSessionTests, ReferencedPicturesComeFromTheSessionOrTheAddedSet) {
    const DocumentAsset& picture = pictureOf(1'000);
    EXPECT_FALSE(m_session.commit(stepOf(1, {picture.reference()})));
    EXPECT_EQ(m_changes, 0);
    ASSERT_TRUE(commitStep(1, {&picture}));
    EXPECT_EQ(m_session.assets().all(), std::vector<DocumentAsset>{picture});
    EXPECT_GE(m_session.document().schemaVersion, 6);
    // Held now, so a later step needs no added set.
    EXPECT_TRUE(m_session.commit(stepOf(2, {picture.reference()})));
}

TEST_F(DocumentSessionTests, PictureSharedByEveryStepCountsOnce) {
    const DocumentAsset& shared = pictureOf(60'000'000);
    for (int step = 1; step <= 4; ++step)
        ASSERT_TRUE(commitStep(step, {&shared}));
    EXPECT_EQ(undoAll(), 4);
}

TEST_F(DocumentSessionTests, OldestStepsGoWhenPicturesExceedTheBudget) {
    const DocumentAsset& old = pictureOf(30'000'000);
    const DocumentAsset& large = pictureOf(64'000'000);
    const DocumentAsset& medium = pictureOf(40'000'000);
    ASSERT_TRUE(commitStep(1, {&old}));
    ASSERT_TRUE(commitStep(2, {&large, &medium}));
    EXPECT_FALSE(m_session.canUndo());
    EXPECT_EQ(m_session.assets().values().size(), 2u);
    EXPECT_FALSE(m_session.assets().asset(old.reference()));
}

TEST_F(DocumentSessionTests, ExactlyTheBudgetKeepsEveryStep) {
    const DocumentAsset& first = pictureOf(64'000'000, 1);
    const DocumentAsset& second = pictureOf(64'000'000, 2);
    ASSERT_TRUE(commitStep(1, {&first}));
    ASSERT_TRUE(commitStep(2, {&second}));
    const EditState last = m_session.document().edits;
    EXPECT_EQ(m_session.assets().byteCount(), 128'000'000);
    EXPECT_EQ(undoAll(), 2);
    EXPECT_EQ(m_session.assets().byteCount(), 128'000'000) << "redo steps keep their pictures";
    m_session.redo();
    m_session.redo();
    EXPECT_EQ(m_session.document().edits, last);
}

TEST_F(DocumentSessionTests, SnapshotCarriesOnlyTheCurrentPictures) {
    const DocumentAsset& before = pictureOf(1'000, 1);
    const DocumentAsset& now = pictureOf(1'000, 2);
    ASSERT_TRUE(commitStep(1, {&before}));
    ASSERT_TRUE(commitStep(2, {&now}));
    EXPECT_EQ(m_session.assets().values().size(), 2u);
    const RenderSnapshot snapshot = m_session.snapshot();
    EXPECT_EQ(snapshot.assets().all(), std::vector<DocumentAsset>{now});
    EXPECT_EQ(snapshot.document(), m_session.document());
    EXPECT_EQ(snapshot.asset(), m_source);
    EXPECT_TRUE(snapshot.validateAssets());
}

TEST_F(DocumentSessionTests, TitlesAreTrimmedAndChecked) {
    EXPECT_TRUE(m_session.setTitle(QStringLiteral("  Release notes \n")));
    EXPECT_EQ(m_session.document().title, QStringLiteral("Release notes"));
    EXPECT_EQ(m_changes, 1);
    EXPECT_TRUE(m_session.setTitle(QStringLiteral("Release notes")));
    EXPECT_FALSE(m_session.setTitle(QStringLiteral(" \t\n")));
    EXPECT_EQ(m_session.document().title, QStringLiteral("Release notes"));
    EXPECT_EQ(m_changes, 1);
    EXPECT_FALSE(m_session.canUndo()) << "a title is not an undo step";
}

TEST_F(DocumentSessionTests, KeptFlagReportsOnlyARealChange) {
    m_session.setKept(false);
    EXPECT_EQ(m_changes, 0);
    m_session.setKept(true);
    EXPECT_TRUE(m_session.document().kept);
    EXPECT_EQ(m_changes, 1);
}

} // namespace
} // namespace vistrel
