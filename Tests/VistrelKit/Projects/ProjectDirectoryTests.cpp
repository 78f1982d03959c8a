#include "VistrelKit/Projects/ProjectFixtures.h"

#include <fcntl.h>
#include <unistd.h>

namespace vistrel {
namespace {

using testing::putFile;

class ProjectDirectoryTests : public testing::PackageFixture {
protected:
    ProjectDirectory folder() const { return ProjectDirectory::open(m_folder.path()).value(); }
};

TEST_F(ProjectDirectoryTests, FilesAreReadWithinTheirLimitAndExpectedSize) {
    putFile(path("file"), QByteArray(100, 'x'));
    const ProjectDirectory directory = folder();
    EXPECT_EQ(directory.read("file", 100).value().size(), 100);
    EXPECT_EQ(directory.read("file", 99).error(), ProjectPackageFailure::invalid);
    EXPECT_TRUE(directory.read("file", 1000, 100).hasValue());
    for (const qint64 expected : {99, 101}) {
        SCOPED_TRACE(expected);
        EXPECT_EQ(directory.read("file", 1000, expected).error(), ProjectPackageFailure::invalid);
    }
    EXPECT_EQ(directory.regularByteCount("file", 100).value(), 100);
    EXPECT_EQ(directory.regularByteCount("file", 99).error(), ProjectPackageFailure::invalid);
    EXPECT_EQ(directory.regularByteCount("file", -1).error(), ProjectPackageFailure::invalid);
    EXPECT_EQ(directory.read("missing", 100).error(), ProjectPackageFailure::invalid);
}

TEST_F(ProjectDirectoryTests, LinksFoldersAndPipesAreNoFiles) {
    putFile(path("file"), "x");
    ASSERT_EQ(::symlink("file", QFile::encodeName(path("link")).constData()), 0);
    ASSERT_EQ(::mkfifo(QFile::encodeName(path("pipe")).constData(), 0600), 0);
    QDir().mkdir(path("folder"));
    const ProjectDirectory directory = folder();
    for (const char* name : {"link", "pipe", "folder"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(directory.read(name, 100).error(), ProjectPackageFailure::invalid);
        EXPECT_EQ(directory.regularByteCount(name, 100).error(), ProjectPackageFailure::invalid);
    }
    EXPECT_EQ(directory.directory("link").error(), ProjectPackageFailure::invalid);
    EXPECT_EQ(ProjectDirectory::open(path("link")).error(), ProjectPackageFailure::invalid);
    EXPECT_EQ(ProjectDirectory::open(path("file")).error(), ProjectPackageFailure::invalid);
    EXPECT_EQ(ProjectDirectory::open(path("none")).error(), ProjectPackageFailure::invalid);
    // A link anywhere in the folder refuses the whole listing.
    EXPECT_EQ(directory.names(100).error(), ProjectPackageFailure::invalid);
}

TEST_F(ProjectDirectoryTests, FileThatChangesWhileItIsReadIsRefused) {
    const QByteArray bytes(3 << 20, 'x');
    const struct {
        const char* name;
        std::function<void(const QString&)> change;
    } cases[] = {
        {"grown",
         [](const QString& file) {
             QFile grown(file);
             grown.open(QIODevice::Append);
             grown.write("y");
         }},
        {"cut", [](const QString& file) { QFile::resize(file, 1 << 20); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        putFile(path("file"), bytes);
        ProjectDirectory directory = folder();
        directory.setAfterMeasuring([&](const QString& name) { c.change(path(name)); });
        EXPECT_EQ(directory.read("file", 4 << 20).error(), ProjectPackageFailure::invalid);
    }
}

TEST_F(ProjectDirectoryTests, ListingHoldsAtMostItsLimit) {
    for (int index = 0; index < 8; ++index)
        putFile(path(QString::number(index)), "x");
    EXPECT_EQ(folder().names(8).value().size(), 8);
    putFile(path("한글 이름"), "x");
    EXPECT_EQ(folder().names(8).error(), ProjectPackageFailure::invalid);
    EXPECT_TRUE(folder().names(9).value().contains("한글 이름"));
}

TEST_F(ProjectDirectoryTests, NameThatIsNotUTF8RefusesTheListing) {
    const QByteArray name = QFile::encodeName(m_folder.path()) + "/\xff\xfe";
    const int file = ::open(name.constData(), O_CREAT | O_WRONLY | O_CLOEXEC, 0600);
    ASSERT_GE(file, 0);
    ::close(file);
    EXPECT_EQ(folder().names(8).error(), ProjectPackageFailure::invalid);
    ::unlink(name.constData());
}

TEST_F(ProjectDirectoryTests, CancellationStopsListingAndReading) {
    putFile(path("file"), "x");
    const ProjectDirectory directory = folder();
    const testing::TaskScope cancelled;
    EXPECT_THROW((void)directory.names(8), CancellationError);
    EXPECT_THROW((void)directory.read("file", 8), CancellationError);
}

} // namespace
} // namespace vistrel
