#include "VistrelKit/Projects/ProjectFixtures.h"

#include <QRandomGenerator>

namespace vistrel {
namespace {

using testing::bytesOf;
using testing::putFile;

// Damaged packages end in an error or in checked data, never in a crash (the sanitisers watch).
class ProjectPackageRobustnessTests : public testing::PackageFixture {
protected:
    void SetUp() override {
        PackageFixture::SetUp();
        const RenderSnapshot snapshot = shot(2);
        written(snapshot, "Shot.vistrel", textOf(snapshot));
        m_asset = "assets/" + snapshot.assets().values().begin()->first + ".png";
    }

    // Reads with one file's bytes replaced; a read that succeeds must hold a valid shot.
    void expectContained(const QString& file, const QByteArray& bytes) {
        const QByteArray original = bytesOf(path("Shot.vistrel/" + file));
        putFile(path("Shot.vistrel/" + file), bytes);
        const auto result = read();
        if (result) {
            EXPECT_TRUE(result->snapshot.document().validated().hasValue());
            EXPECT_TRUE(result->snapshot.validateAssets().hasValue());
        }
        putFile(path("Shot.vistrel/" + file), original);
    }

    QString m_asset;
};

TEST_F(ProjectPackageRobustnessTests, CutFilesAreRefused) {
    for (const QString& file : {QString("manifest.json"), QString("source.png"), m_asset}) {
        const QByteArray bytes = bytesOf(path("Shot.vistrel/" + file));
        const qsizetype step = std::max<qsizetype>(1, bytes.size() / 97);
        for (qsizetype length = 0; length < bytes.size(); length += step) {
            SCOPED_TRACE(file.toStdString() + " cut at " + std::to_string(length));
            putFile(path("Shot.vistrel/" + file), bytes.left(length));
            EXPECT_FALSE(read());
        }
        putFile(path("Shot.vistrel/" + file), bytes);
    }
    EXPECT_TRUE(read());
}

TEST_F(ProjectPackageRobustnessTests, FlippedManifestBytesNeverCrash) {
    const QByteArray manifest = bytesOf(path("Shot.vistrel/manifest.json"));
    QRandomGenerator random(39);
    for (int round = 0; round < 400; ++round) {
        QByteArray damaged = manifest;
        const int flips = 1 + int(random.bounded(3));
        for (int flip = 0; flip < flips; ++flip) {
            const qsizetype at = random.bounded(int(damaged.size()));
            damaged[at] = char(damaged[at] ^ (1 << random.bounded(8)));
        }
        SCOPED_TRACE(round);
        expectContained("manifest.json", damaged);
    }
}

TEST_F(ProjectPackageRobustnessTests, FlippedImageBytesBreakTheirDigest) {
    for (const QString& file : {QString("source.png"), m_asset}) {
        SCOPED_TRACE(file.toStdString());
        const QByteArray original = bytesOf(path("Shot.vistrel/" + file));
        QByteArray damaged = original;
        damaged[damaged.size() / 2] = char(damaged[damaged.size() / 2] ^ 0x10);
        putFile(path("Shot.vistrel/" + file), damaged);
        EXPECT_FALSE(read());
        putFile(path("Shot.vistrel/" + file), original);
    }
    EXPECT_TRUE(read());
}

} // namespace
} // namespace vistrel
