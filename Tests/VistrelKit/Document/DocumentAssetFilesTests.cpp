#include "VistrelKit/Document/DocumentAssetFiles.h"

#include "DocumentFixtures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <thread>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vistrel {
namespace {

using namespace vistrel::testing;

class DocumentAssetFilesTests : public ::testing::Test {
protected:
    QString folder() const { return m_root.path() + QStringLiteral("/shot"); }
    QString assetsFolder() const { return folder() + QStringLiteral("/assets"); }
    QString fileOf(const DocumentAsset& asset) const {
        return folder() + QLatin1Char('/') + asset.reference().relativePath();
    }
    DocumentAssetFiles files() const { return DocumentAssetFiles(folder()); }
    QString root() const { return m_root.path(); }

    static void write(const QString& path, const QByteArray& bytes) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }
    static QByteArray read(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    QStringList stagedFiles() const {
        return QDir(assetsFolder())
            .entryList({QStringLiteral(".stage-*")}, QDir::Files | QDir::Hidden);
    }
    void makeAssetsFolder() const { ASSERT_TRUE(QDir().mkpath(assetsFolder())); }

    const DocumentAsset m_asset = assetOf(encodedPng(6, 4));
    const DocumentAssets m_assets = setOf({m_asset});

private:
    QTemporaryDir m_root;
};

template <class T>
AssetFileError errorOf(const Result<T, AssetFileError>& result) {
    EXPECT_FALSE(result);
    return result ? AssetFileError(DocumentFailure::unsupportedVersion) : result.error();
}

TEST_F(DocumentAssetFilesTests, PrepareWithoutReferencesTouchesNothing) {
    ASSERT_TRUE(files().prepare({}, m_assets));
    EXPECT_FALSE(QFileInfo::exists(folder()));
    EXPECT_TRUE(files().load({}).value().isEmpty());
}

TEST_F(DocumentAssetFilesTests, PreparedPicturesLoadBackEqual) {
    ASSERT_TRUE(files().prepare({m_asset.reference()}, m_assets));
    EXPECT_EQ(read(fileOf(m_asset)), m_asset.pngData());
    EXPECT_TRUE(stagedFiles().isEmpty());
    const auto loaded = files().load({m_asset.reference()});
    ASSERT_TRUE(loaded);
    EXPECT_EQ(*loaded, m_assets);
}

TEST_F(DocumentAssetFilesTests, StoredPictureIsNotWrittenAgain) {
    const DocumentAssetReference& reference = m_asset.reference();
    const auto sameOtherId =
        DocumentAssetReference::make(QUuid::createUuid(), reference.digest(), reference.byteCount(),
                                     reference.pixelSize())
            .value();
    ASSERT_TRUE(files().prepare({reference, sameOtherId}, m_assets));
    struct stat before {};
    ASSERT_EQ(::stat(QFile::encodeName(fileOf(m_asset)).constData(), &before), 0);
    ASSERT_TRUE(files().prepare({sameOtherId}, m_assets));
    struct stat after {};
    ASSERT_EQ(::stat(QFile::encodeName(fileOf(m_asset)).constData(), &after), 0);
    EXPECT_EQ(before.st_ino, after.st_ino);
    EXPECT_EQ(QDir(assetsFolder()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

TEST_F(DocumentAssetFilesTests, PrepareRefusesAReferenceTheSetDoesNotHold) {
    const DocumentAsset missing = assetOf(encodedPng(9, 9));
    EXPECT_EQ(errorOf(files().prepare({missing.reference()}, m_assets)),
              AssetFileError(DocumentFailure::invalid));
    EXPECT_FALSE(QFileInfo::exists(fileOf(missing)));
}

// A crash can leave a final file cut short or with blocks that never reached the disk; it must
// not make every later save of the shot fail.
TEST_F(DocumentAssetFilesTests, PrepareReplacesADamagedFinalFile) {
    QByteArray sameLength = m_asset.pngData();
    sameLength[sameLength.size() / 2] = char(~sameLength[sameLength.size() / 2]);
    const QByteArray damages[] = {sameLength, m_asset.pngData().left(40), QByteArray()};
    for (const QByteArray& damaged : damages) {
        SCOPED_TRACE(damaged.size());
        makeAssetsFolder();
        write(fileOf(m_asset), damaged);
        EXPECT_EQ(errorOf(files().load({m_asset.reference()})),
                  AssetFileError(DocumentFailure::invalid));
        EXPECT_EQ(read(fileOf(m_asset)), damaged) << "load must not change the file";

        ASSERT_TRUE(files().prepare({m_asset.reference()}, m_assets));
        EXPECT_EQ(read(fileOf(m_asset)), m_asset.pngData());
        EXPECT_TRUE(stagedFiles().isEmpty());
        EXPECT_TRUE(files().load({m_asset.reference()}));
    }
}

TEST_F(DocumentAssetFilesTests, SymbolicLinksAreNotFollowed) {
    const QString elsewhere = folder() + QStringLiteral("/elsewhere.png");
    makeAssetsFolder();
    write(elsewhere, m_asset.pngData());
    ASSERT_TRUE(QFile::link(elsewhere, fileOf(m_asset)));
    EXPECT_EQ(errorOf(files().load({m_asset.reference()})),
              AssetFileError(ImageFailure::unreadable));
}

TEST_F(DocumentAssetFilesTests, LinkedAssetsFolderIsRefused) {
    const QString real = root() + QStringLiteral("/real-assets");
    ASSERT_TRUE(QDir().mkpath(real));
    ASSERT_TRUE(QDir().mkpath(folder()));
    ASSERT_TRUE(QFile::link(real, assetsFolder()));
    const AssetFileError refused = DocumentFailure::invalid;
    EXPECT_EQ(errorOf(files().prepare({m_asset.reference()}, m_assets)), refused);
    EXPECT_EQ(errorOf(files().load({m_asset.reference()})), refused);
    EXPECT_EQ(errorOf(files().prune({})), refused);
    EXPECT_TRUE(QDir(real).isEmpty());
}

TEST_F(DocumentAssetFilesTests, LinkedFolderIsRefused) {
    const QString real = root() + QStringLiteral("/real-shot");
    ASSERT_TRUE(QDir().mkpath(real));
    ASSERT_TRUE(QFile::link(real, folder()));
    EXPECT_EQ(errorOf(files().prepare({m_asset.reference()}, m_assets)),
              AssetFileError(DocumentFailure::invalid));
    EXPECT_TRUE(QDir(real).isEmpty());
}

TEST_F(DocumentAssetFilesTests, NamedPipeIsRefusedWithoutBlocking) {
    makeAssetsFolder();
    ASSERT_EQ(::mkfifo(QFile::encodeName(fileOf(m_asset)).constData(), 0600), 0);
    EXPECT_EQ(errorOf(files().load({m_asset.reference()})),
              AssetFileError(DocumentFailure::invalid));
}

TEST_F(DocumentAssetFilesTests, LoadWithoutAssetsFolderFailsWithTheFileError) {
    ASSERT_TRUE(QDir().mkpath(folder()));
    const AssetFileError error = errorOf(files().load({m_asset.reference()}));
    ASSERT_TRUE(std::holds_alternative<FileError>(error));
    EXPECT_EQ(std::get<FileError>(error).code, ENOENT);
    EXPECT_TRUE(files().prune({}));
}

TEST_F(DocumentAssetFilesTests, LoadReadsADigestOnceWithTheFirstId) {
    ASSERT_TRUE(files().prepare({m_asset.reference()}, m_assets));
    const DocumentAssetReference& reference = m_asset.reference();
    const auto second = DocumentAssetReference::make(QUuid::createUuid(), reference.digest(),
                                                     reference.byteCount(), reference.pixelSize())
                            .value();
    const auto loaded = files().load({reference, second});
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->values().size(), 1u);
    EXPECT_EQ(loaded->asset(second)->reference().id(), reference.id());

    const auto otherSize =
        DocumentAssetReference::make(QUuid::createUuid(), reference.digest(),
                                     reference.byteCount() + 1, reference.pixelSize())
            .value();
    EXPECT_EQ(errorOf(files().load({reference, otherSize})),
              AssetFileError(DocumentFailure::invalid));
}

TEST_F(DocumentAssetFilesTests, PruneRemovesOnlyUnretainedPictureFiles) {
    const DocumentAsset kept = assetOf(encodedPng(3, 3));
    const DocumentAsset dropped = assetOf(encodedPng(5, 5));
    ASSERT_TRUE(files().prepare({kept.reference(), dropped.reference()}, setOf({kept, dropped})));
    const QString digest = QString(64, QLatin1Char('c'));
    const QStringList spared = {
        QStringLiteral(".stage-") + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() +
            QStringLiteral(".png"),
        QString(64, QLatin1Char('C')) + QStringLiteral(".png"),
        QString(63, QLatin1Char('c')) + QStringLiteral(".png"),
        QString(65, QLatin1Char('c')) + QStringLiteral(".png"),
        digest + QStringLiteral(".jpg"),
    };
    for (const QString& name : spared)
        write(assetsFolder() + QLatin1Char('/') + name, "x");
    const QString directoryLike = QString(64, QLatin1Char('d')) + QStringLiteral(".png");
    ASSERT_TRUE(QDir(assetsFolder()).mkdir(directoryLike));
    const QString linkLike = QString(64, QLatin1Char('e')) + QStringLiteral(".png");
    ASSERT_TRUE(QFile::link(fileOf(dropped), assetsFolder() + QLatin1Char('/') + linkLike));
    const QString foreign = digest + QStringLiteral(".png");
    write(assetsFolder() + QLatin1Char('/') + foreign, "not a picture at all");

    ASSERT_TRUE(files().prune({kept.reference().digest()}));
    QStringList expected = spared;
    expected << directoryLike << linkLike << kept.reference().digest() + QStringLiteral(".png");
    expected.sort();
    QStringList present =
        QDir(assetsFolder())
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    present.sort();
    EXPECT_EQ(present, expected);
}

// Lets this process write files of at most `bytes` bytes, as a full disk would: a longer write
// stops there with EFBIG.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
        : m_previousSignal(std::signal(SIGXFSZ, SIG_IGN)) {
        ::getrlimit(RLIMIT_FSIZE, &m_previous);
        const rlimit limited{bytes, m_previous.rlim_max};
        ::setrlimit(RLIMIT_FSIZE, &limited);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &m_previous);
        std::signal(SIGXFSZ, m_previousSignal);
    }

private:
    rlimit m_previous{};
    void (*m_previousSignal)(int);
};

TEST_F(DocumentAssetFilesTests, WriteFailingMidwayLeavesNoStagedFile) {
    makeAssetsFolder();
    ASSERT_GT(m_asset.pngData().size(), 40);
    Result<void, AssetFileError> prepared;
    {
        const FileSizeLimit limit(40);
        prepared = files().prepare({m_asset.reference()}, m_assets);
    }
    const AssetFileError error = errorOf(prepared);
    ASSERT_TRUE(std::holds_alternative<FileError>(error));
    EXPECT_EQ(std::get<FileError>(error).code, EFBIG);
    EXPECT_TRUE(stagedFiles().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(fileOf(m_asset)));
}

TEST_F(DocumentAssetFilesTests, CancelledPrepareLeavesNoStagedFile) {
    const DocumentAsset large = assetOf(declaredPngOfLength(48'000'000));
    makeAssetsFolder();
    TaskScope task(TaskScope::Start::running);
    std::atomic<bool> done = false;
    // Cancels as soon as the staged copy appears, while it is still being written or read back.
    std::thread watcher([&] {
        while (!done) {
            if (!stagedFiles().isEmpty()) {
                task.cancel();
                return;
            }
            std::this_thread::yield();
        }
    });
    EXPECT_THROW((void)files().prepare({large.reference()}, setOf({large})), CancellationError);
    done = true;
    watcher.join();
    EXPECT_TRUE(stagedFiles().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(fileOf(large)));
}

} // namespace
} // namespace vistrel
