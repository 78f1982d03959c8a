#include "VistrelKit/Updates/UpdateArchive.h"
#include "VistrelKit/Updates/UpdateSignature.h"

#include "Support/UpdateArchiveFixture.h"

#include <gtest/gtest.h>

using namespace vistrel;
using vistrel::testing::gzip;
using vistrel::testing::tar;

TEST(UpdateArchiveTests, ReadsFilesAndFoldersWithTheirModes) {
    const auto entries = UpdateArchive::read(gzip(tar({{"bin/", {}, '5', 0755},
                                                       {"./bin/vistrel", "program", '0', 0755},
                                                       {"share/vistrel/Info.json", "{}"}})));
    ASSERT_TRUE(entries);
    ASSERT_EQ(entries->size(), 3u);
    EXPECT_EQ((*entries)[0], (UpdateArchiveEntry{"bin", {}, true, true}));
    EXPECT_EQ((*entries)[1], (UpdateArchiveEntry{"bin/vistrel", "program", false, true}));
    EXPECT_EQ((*entries)[2], (UpdateArchiveEntry{"share/vistrel/Info.json", "{}", false, false}));
}

TEST(UpdateArchiveTests, RefusesEntriesThatLeaveTheInstallation) {
    const QByteArray names[] = {"../x",         "bin/../../x", "/etc/passwd",
                                "bin//vistrel", "./",          "a/./b"};
    for (const QByteArray& name : names) {
        SCOPED_TRACE(name.toStdString());
        const auto entries = UpdateArchive::read(gzip(tar({{name, "x"}})));
        ASSERT_FALSE(entries);
        EXPECT_EQ(entries.error(), UpdateFailure::unsafePath);
    }
    for (const char type : {'1', '2'}) {
        const auto entries = UpdateArchive::read(gzip(tar({{"bin/link", {}, type}})));
        ASSERT_FALSE(entries);
        EXPECT_EQ(entries.error(), UpdateFailure::unsafePath);
    }
}

TEST(UpdateArchiveTests, RefusesDamagedArchives) {
    const QByteArray whole = gzip(tar({{"bin/vistrel", QByteArray(5000, 'p'), '0', 0755}}));
    QByteArray corrupted = tar({{"bin/vistrel", "p"}});
    corrupted[10] = 'X';
    const QByteArray cases[] = {
        whole.first(whole.size() / 2),                      // truncated download
        whole + "trailing",                                 // bytes after the stream
        gzip(tar({{"bin/vistrel", "p"}}).first(700)),       // a tar cut inside its data
        gzip(corrupted),                                    // header checksum
        gzip(tar({{"fifo", {}, '6'}})),                     // another entry type
        gzip(tar({{"a", "1"}, {"a", "2"}})),                // a repeated path
        gzip(tar({{"bin", "file"}, {"bin/vistrel", "p"}})), // a path through a file
        QByteArray("not gzip"),
    };
    for (const QByteArray& archive : cases) {
        const auto entries = UpdateArchive::read(archive);
        ASSERT_FALSE(entries);
        EXPECT_EQ(entries.error(), UpdateFailure::archiveInvalid);
    }
}

TEST(UpdateSignatureTests, AcceptsOnlyTheSignedBytesUnderTheirKey) {
    const vistrel::testing::SigningKey key;
    const vistrel::testing::SigningKey other;
    const QByteArray archive = gzip(tar({{"bin/vistrel", "program"}}));
    const QByteArray signature = key.sign(archive);
    EXPECT_TRUE(UpdateSignature::verify(archive, signature, key.publicKey));
    EXPECT_FALSE(UpdateSignature::verify(archive, signature, other.publicKey));
    EXPECT_FALSE(UpdateSignature::verify(archive + "x", signature, key.publicKey));
    EXPECT_FALSE(UpdateSignature::verify(archive.chopped(1), signature, key.publicKey));
    EXPECT_FALSE(UpdateSignature::verify(archive, signature.chopped(1), key.publicKey));
    EXPECT_FALSE(UpdateSignature::verify(archive, signature, key.publicKey.chopped(1)));
}
