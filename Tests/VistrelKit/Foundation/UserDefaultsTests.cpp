#include "VistrelKit/Foundation/UserDefaults.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <limits>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vistrel {
namespace {

class UserDefaultsTest : public testing::Test {
protected:
    QString path(const QString& name = QStringLiteral("defaults.json")) const {
        return folder.filePath(name);
    }

    void writeFile(const QByteArray& bytes, const QString& name = "defaults.json") const {
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    QByteArray contents(const QString& name = "defaults.json") const {
        QFile file(path(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir temporary;
    QDir folder{temporary.path()};
};

const UserDefaultsObject frame{{"x", 10.5}, {"y", -20.0}, {"w", 300.0}, {"h", 200.0}};

TEST_F(UserDefaultsTest, EveryKindSurvivesTheFileUnchanged) {
    const struct {
        const char* key;
        UserDefaultsValue value;
    } cases[] = {
        {"flag", false},
        {"count", qint64(9007199254740993)}, // 2^53 + 1: not exact as a double
        {"negative", -3},
        {"whole double", 2.0},
        {"fraction", 0.9},
        {"text", QString::fromUtf8("캡처 \"one\"")},
        {"one text", QStringList{"only"}},
        {"no texts", QStringList{}},
        {"data", QByteArray("\x00\xff\x01", 3)},
        {"data like text", QByteArray("AAE=")},
        {"frame", frame},
        {"nested", UserDefaultsObject{{"list", QStringList{"a"}}, {"inner", frame}}},
    };
    {
        const auto defaults = UserDefaults::open(path());
        for (const auto& c : cases)
            ASSERT_TRUE(defaults->set(c.key, c.value)) << c.key;
    }
    const auto reopened = UserDefaults::open(path());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(reopened->value(c.key), c.value);
    }
}

TEST_F(UserDefaultsTest, TypedReadsAnswerOnlyForTheirKind) {
    const auto defaults = UserDefaults::inMemory();
    ASSERT_TRUE(defaults->set("list", QStringList{"one"}));
    ASSERT_TRUE(defaults->set("double", 1.0));
    ASSERT_TRUE(defaults->set("text", "true"));

    EXPECT_EQ(defaults->stringList("list"), QStringList{"one"});
    EXPECT_EQ(defaults->string("list"), std::nullopt);
    EXPECT_EQ(defaults->doubleValue("double"), 1.0);
    EXPECT_EQ(defaults->integer("double"), std::nullopt);
    EXPECT_EQ(defaults->boolValue("text"), std::nullopt);
    EXPECT_EQ(defaults->data("text"), std::nullopt);
    EXPECT_EQ(defaults->object("missing"), std::nullopt);
}

TEST_F(UserDefaultsTest, ReadsTheStoredForm) {
    writeFile(R"({"values":{"choice":{"integer":1},"folder":{"data":"AAE="},)"
              R"("ink":{"stringList":["#FF0000"]},"frame":{"object":{"x":{"double":1}}}},)"
              R"("version":1})");

    const auto defaults = UserDefaults::open(path());
    EXPECT_EQ(defaults->integer("choice"), 1);
    EXPECT_EQ(defaults->data("folder"), QByteArray("\x00\x01", 2));
    EXPECT_EQ(defaults->stringList("ink"), QStringList{"#FF0000"});
    EXPECT_EQ(defaults->object("frame"), (UserDefaultsObject{{"x", 1.0}}));
}

TEST_F(UserDefaultsTest, RegisteredDefaultsAnswerWithoutStoredValueAndAreNeverWritten) {
    {
        const auto defaults = UserDefaults::open(path());
        defaults->registerDefaults({{"automaticCopy", true}, {"closeAfterDragOut", true}});
        EXPECT_EQ(defaults->boolValue("automaticCopy"), true);

        ASSERT_TRUE(defaults->set("automaticCopy", false));
        defaults->registerDefaults({{"automaticCopy", true}});
        EXPECT_EQ(defaults->boolValue("automaticCopy"), false);
    }
    const auto reopened = UserDefaults::open(path());
    EXPECT_EQ(reopened->boolValue("automaticCopy"), false);
    EXPECT_EQ(reopened->value("closeAfterDragOut"), std::nullopt);

    reopened->registerDefaults({{"automaticCopy", true}});
    ASSERT_TRUE(reopened->remove("automaticCopy"));
    EXPECT_EQ(reopened->boolValue("automaticCopy"), true);
}

TEST_F(UserDefaultsTest, CreatesTheMissingConfigurationFolder) {
    const QString nested = path("config/Vistrel/defaults.json");
    ASSERT_TRUE(UserDefaults::open(nested)->set("key", 1));
    EXPECT_EQ(UserDefaults::open(nested)->integer("key"), 1);
}

TEST_F(UserDefaultsTest, ReadsThroughALinkedFile) {
    ASSERT_TRUE(UserDefaults::open(path("real.json"))->set("key", "value"));
    QFile::link(path("real.json"), path());

    EXPECT_EQ(UserDefaults::open(path())->string("key"), "value");
}

TEST_F(UserDefaultsTest, ADamagedFileIsSetAsideAndTheSettingsStartEmpty) {
    const QByteArray damaged[] = {
        "{\"version\":1,\"values\":{\"k\":{\"bool\":tru",
        R"({"values":{}})",
        R"({"version":"1","values":{}})",
        R"({"version":0,"values":{}})",
        R"({"version":1,"values":{"k":true}})",
        R"({"version":1,"values":{"k":{"colour":"red"}}})",
        R"({"version":1,"values":{"k":{"bool":true,"integer":1}}})",
        R"({"version":1,"values":{"k":{"data":"not base64!"}}})",
        R"([1,2,3])",
        // Well-formed, but past the size the file is read with.
        R"({"version":1,"values":{"k":{"bool":true}}})" + QByteArray(16 * 1024 * 1024, ' '),
    };
    for (const QByteArray& bytes : damaged) {
        SCOPED_TRACE(bytes.left(64).toStdString());
        writeFile(bytes);

        const auto defaults = UserDefaults::open(path());
        EXPECT_EQ(defaults->value("k"), std::nullopt);
        EXPECT_EQ(contents("defaults.json.corrupt"), bytes);
        EXPECT_FALSE(QFile::exists(path()));

        ASSERT_TRUE(defaults->set("k", true));
        ASSERT_TRUE(defaults->flush());
        EXPECT_EQ(UserDefaults::open(path())->boolValue("k"), true);
    }
}

// A value of `levels` objects, each holding the next under "k", around a Boolean.
QByteArray nestedValue(int levels) {
    return QByteArray(R"({"object":{"k":)").repeated(levels - 1) + R"({"bool":true})" +
           QByteArray("}}").repeated(levels - 1);
}

UserDefaultsValue nestedObject(int levels) {
    UserDefaultsValue value = true;
    for (int level = 1; level < levels; ++level)
        value = UserDefaultsObject{{"k", value}};
    return value;
}

TEST_F(UserDefaultsTest, ObjectsNestAtMost32Levels) {
    const struct {
        int levels;
        bool readable;
    } cases[] = {{32, true}, {33, false}, {16'000, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.levels);
        const QByteArray bytes = R"({"version":1,"values":{"k":)" + nestedValue(c.levels) + "}}";
        writeFile(bytes);

        const auto defaults = UserDefaults::open(path());
        EXPECT_EQ(defaults->value("k").has_value(), c.readable);
        EXPECT_EQ(QFile::exists(path()), c.readable);
        if (!c.readable) {
            EXPECT_EQ(contents("defaults.json.corrupt"), bytes);
        }

        // What could not be read back is never written.
        const auto saved = defaults->set("deep", nestedObject(std::min(c.levels, 33)));
        EXPECT_EQ(saved.hasValue(), c.readable);
        if (!saved) {
            EXPECT_EQ(saved.error().failure, UserDefaultsFailure::invalidValue);
        }
    }
}

TEST_F(UserDefaultsTest, WritersOfOneFileKeepEachOthersChanges) {
    writeFile(R"({"version":1,"values":{"shared":{"integer":0},"gone":{"integer":0}}})");
    const auto first = UserDefaults::open(path());
    const auto second = UserDefaults::open(path());

    ASSERT_TRUE(first->set("first", 1));
    ASSERT_TRUE(first->flush());
    ASSERT_TRUE(second->set("second", 2));
    ASSERT_TRUE(second->remove("gone"));
    ASSERT_TRUE(second->flush());
    ASSERT_TRUE(first->set("shared", 3));
    ASSERT_TRUE(first->flush());

    const auto reopened = UserDefaults::open(path());
    EXPECT_EQ(reopened->integer("first"), 1);
    EXPECT_EQ(reopened->integer("second"), 2);
    EXPECT_EQ(reopened->integer("shared"), 3);
    EXPECT_EQ(reopened->value("gone"), std::nullopt);
}

// A copy killed while saving leaves its temporary file; the next launch clears those from before
// it opened the settings, and nothing of a writer that is saving now, nor anything else.
TEST_F(UserDefaultsTest, TemporariesLeftByAKilledCopyGoAtTheNextLaunch) {
    writeFile(R"({"version":1,"values":{}})");
    const QString left = QStringLiteral(".vistrel-abcdefghij.tmp");
    const QString other = QStringLiteral("notes.tmp");
    for (const QString& name : {left, other}) {
        writeFile("half", name);
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-3600),
                                     QFileDevice::FileModificationTime));
    }
    const auto defaults = UserDefaults::open(path());
    const QString saving = QStringLiteral(".vistrel-klmnopqrst.tmp");
    writeFile("in flight", saving);

    EXPECT_EQ(defaults->removeStaleTemporaries(), 1);
    EXPECT_FALSE(QFile::exists(path(left)));
    EXPECT_TRUE(QFile::exists(path(saving)));
    EXPECT_TRUE(QFile::exists(path(other)));
    EXPECT_TRUE(QFile::exists(path()));
    EXPECT_EQ(UserDefaults::inMemory()->removeStaleTemporaries(), 0);
}

TEST_F(UserDefaultsTest, ChangesReachTheFileLaterAndTheLatestWins) {
    const auto defaults = UserDefaults::open(path());
    {
        // Another writer holds the file: changes go on without waiting for it.
        const int lock = ::open(QFile::encodeName(path("defaults.json.lock")).constData(),
                                O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        ASSERT_GE(lock, 0);
        ASSERT_EQ(::flock(lock, LOCK_EX), 0);
        for (int value = 1; value <= 100; ++value)
            ASSERT_TRUE(defaults->set("slider", value));
        EXPECT_EQ(defaults->integer("slider"), 100);
        EXPECT_FALSE(QFile::exists(path()));
        ::close(lock);
    }
    ASSERT_TRUE(defaults->flush());
    EXPECT_EQ(UserDefaults::open(path())->integer("slider"), 100);
}

TEST_F(UserDefaultsTest, AFileOfANewerVersionIsNeverOverwritten) {
    const QByteArray newer = R"({"version":2,"values":{"k":{"bool":true}}})";
    writeFile(newer);

    const auto defaults = UserDefaults::open(path());
    EXPECT_EQ(defaults->value("k"), std::nullopt);
    const auto saved = defaults->set("k", false);
    ASSERT_FALSE(saved);
    EXPECT_EQ(saved.error().failure, UserDefaultsFailure::unsupportedVersion);
    EXPECT_EQ(defaults->boolValue("k"), false); // in effect until the process ends
    EXPECT_EQ(contents(), newer);
}

TEST_F(UserDefaultsTest, AFileThatCannotBeReadIsLeftAlone) {
    // A pipe in place of the file: opened without blocking and refused.
    ASSERT_EQ(::mkfifo(QFile::encodeName(path()).constData(), 0600), 0);

    const auto defaults = UserDefaults::open(path());
    const auto saved = defaults->set("k", 1);
    ASSERT_FALSE(saved);
    EXPECT_EQ(saved.error().failure, UserDefaultsFailure::unreadable);
    EXPECT_FALSE(QFile::exists(path("defaults.json.corrupt")));
    EXPECT_FALSE(QFileInfo(path()).isFile());
}

TEST_F(UserDefaultsTest, AFailedWriteIsReportedAndTheChangeKept) {
    writeFile("not a folder", "blocker");
    const QString blocked = path("blocker/defaults.json");

    const auto defaults = UserDefaults::open(blocked);
    ASSERT_TRUE(defaults->set("k", 1));
    for (int attempt = 0; attempt < 2; ++attempt) { // the change stays queued and fails again
        SCOPED_TRACE(attempt);
        const auto saved = defaults->flush();
        ASSERT_FALSE(saved);
        EXPECT_EQ(saved.error().failure, UserDefaultsFailure::writeFailed);
        ASSERT_TRUE(saved.error().file.has_value());
        EXPECT_EQ(saved.error().file->code, ENOTDIR);
    }
    EXPECT_EQ(defaults->integer("k"), 1);

    ASSERT_TRUE(QFile::remove(path("blocker")));
    EXPECT_TRUE(defaults->flush());
    EXPECT_EQ(UserDefaults::open(blocked)->integer("k"), 1);
}

// The interface tells the user once, at the first change that cannot be saved.
TEST_F(UserDefaultsTest, TheFirstChangeThatCannotBeSavedIsAnnouncedOnce) {
    writeFile("not a folder", "blocker");
    writeFile(R"({"version":2,"values":{}})", "newer.json");
    for (const QString& file : {path("blocker/defaults.json"), path("newer.json")}) {
        SCOPED_TRACE(file.toStdString());
        const auto defaults = UserDefaults::open(file);
        QSignalSpy failed(defaults.get(), &UserDefaults::saveFailed);
        for (int value = 0; value < 3; ++value) {
            (void)defaults->set("k", value);
            (void)defaults->flush();
        }
        EXPECT_EQ(failed.count(), 1);
        EXPECT_EQ(defaults->integer("k"), 2);
    }
    const auto saving = UserDefaults::open(path());
    QSignalSpy failed(saving.get(), &UserDefaults::saveFailed);
    ASSERT_TRUE(saving->set("k", 1));
    ASSERT_TRUE(saving->flush());
    EXPECT_EQ(failed.count(), 0);
}

TEST_F(UserDefaultsTest, RefusedValuesChangeNothing) {
    ASSERT_TRUE(UserDefaults::open(path())->set("k", 1));
    const QByteArray before = contents();

    const struct {
        const char* name;
        UserDefaultsValue value;
        UserDefaultsFailure failure;
    } cases[] = {
        {"NaN", std::nan(""), UserDefaultsFailure::invalidValue},
        {"infinity nested", UserDefaultsObject{{"w", std::numeric_limits<double>::infinity()}},
         UserDefaultsFailure::invalidValue},
        {"larger than the file may be", QByteArray(16 * 1024 * 1024, 'x'),
         UserDefaultsFailure::tooLarge},
    };
    const auto defaults = UserDefaults::open(path());
    QSignalSpy changes(defaults.get(), &UserDefaults::valueChanged);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto saved = defaults->set("k", c.value);
        ASSERT_FALSE(saved);
        EXPECT_EQ(saved.error().failure, c.failure);
        EXPECT_EQ(defaults->integer("k"), 1);
    }
    EXPECT_EQ(contents(), before);
    EXPECT_EQ(changes.count(), 0);
}

TEST_F(UserDefaultsTest, AnnouncesOnlyRealChanges) {
    const auto defaults = UserDefaults::inMemory();
    QSignalSpy changes(defaults.get(), &UserDefaults::valueChanged);

    ASSERT_TRUE(defaults->set("k", QStringList{"a"}));
    ASSERT_TRUE(defaults->set("k", QStringList{"a"}));
    ASSERT_TRUE(defaults->remove("k"));
    ASSERT_TRUE(defaults->remove("k"));
    ASSERT_TRUE(defaults->set("k", "a")); // another kind is a change

    ASSERT_EQ(changes.count(), 3);
    for (const auto& arguments : changes)
        EXPECT_EQ(arguments.at(0).toString(), "k");
}

TEST_F(UserDefaultsTest, ConcurrentChangesAllReachTheFile) {
    constexpr int threadCount = 4;
    constexpr int keysPerThread = 25;
    {
        const auto defaults = UserDefaults::open(path());
        std::vector<std::thread> threads;
        for (int t = 0; t < threadCount; ++t) {
            threads.emplace_back([&defaults, t] {
                for (int k = 0; k < keysPerThread; ++k)
                    EXPECT_TRUE(defaults->set(QStringLiteral("key.%1.%2").arg(t).arg(k), k));
            });
        }
        for (auto& thread : threads)
            thread.join();
    }
    const auto reopened = UserDefaults::open(path());
    for (int t = 0; t < threadCount; ++t) {
        for (int k = 0; k < keysPerThread; ++k)
            EXPECT_EQ(reopened->integer(QStringLiteral("key.%1.%2").arg(t).arg(k)), k);
    }
}

} // namespace
} // namespace vistrel
