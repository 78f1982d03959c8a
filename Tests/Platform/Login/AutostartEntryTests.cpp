#include "Platform/Login/AutostartEntry.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vistrel {
namespace {

// A private config folder holding the autostart folder, and a program that exists.
struct AutostartHome {
    QTemporaryDir home;
    QString path = home.filePath(QStringLiteral("config/autostart/vistrel.desktop"));
    QString program = home.filePath(QStringLiteral("bin/vistrel app"));

    AutostartHome() {
        QDir(home.path()).mkpath(QStringLiteral("bin"));
        QFile file(program);
        file.open(QIODevice::WriteOnly);
        file.write("#!/bin/sh\n");
        file.close();
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    }
    AutostartEntry entry() const { return AutostartEntry(path, program); }
    void write(const QByteArray& text) const {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
    }
    QByteArray text() const {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

TEST(AutostartEntry, EnablingWritesOurEntryAndDisablingRemovesIt) {
    AutostartHome home;
    const AutostartEntry entry = home.entry();
    EXPECT_EQ(entry.state(), AutostartEntry::State::notRegistered);
    ASSERT_TRUE(entry.enable());
    const QByteArray text = home.text();
    EXPECT_TRUE(text.startsWith("[Desktop Entry]\n"));
    EXPECT_TRUE(text.contains("\nType=Application\n"));
    // The program's path holds a space: it is quoted.
    EXPECT_TRUE(text.contains("\nExec=\"" + home.program.toUtf8() + "\"\n"));
    EXPECT_EQ(entry.state(), AutostartEntry::State::enabled);
    // Enabling again rewrites the same entry.
    ASSERT_TRUE(entry.enable());
    EXPECT_EQ(home.text(), text);

    ASSERT_TRUE(entry.disable());
    EXPECT_FALSE(QFile::exists(home.path));
    EXPECT_EQ(entry.state(), AutostartEntry::State::notRegistered);
    EXPECT_TRUE(entry.disable()) << "no entry is no failure";
}

TEST(AutostartEntry, WhatLiesAtOurPathDecidesTheState) {
    AutostartHome home;
    const QByteArray exec = "Exec=" + AutostartEntry::execValue({home.program}).toUtf8() + "\n";
    const struct {
        const char* name;
        QByteArray text;
        AutostartEntry::State state;
    } cases[] = {
        {"ours", "[Desktop Entry]\nType=Application\n" + exec, AutostartEntry::State::enabled},
        {"hidden", "[Desktop Entry]\n" + exec + "Hidden=true\n",
         AutostartEntry::State::notRegistered},
        {"not hidden", "[Desktop Entry]\n" + exec + "Hidden=false\n",
         AutostartEntry::State::enabled},
        {"program gone", "[Desktop Entry]\nExec=/nonexistent/vistrel --flag\n",
         AutostartEntry::State::programMissing},
        {"program on the path", "[Desktop Entry]\nExec=sh -c true\n",
         AutostartEntry::State::enabled},
        {"no group", "Exec=vistrel\n", AutostartEntry::State::unreadable},
        {"no Exec", "[Desktop Entry]\nName=Vistrel\n", AutostartEntry::State::unreadable},
        {"broken quoting", "[Desktop Entry]\nExec=\"/usr/bin/vistrel\n",
         AutostartEntry::State::unreadable},
        {"binary", QByteArray("\x00\xff\xfe garbage", 11), AutostartEntry::State::unreadable},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        home.write(c.text);
        EXPECT_EQ(home.entry().state(), c.state);
    }
}

// Something unreadable at our path is replaced whole by ours.
TEST(AutostartEntry, EnablingReplacesAnUnreadableEntry) {
    AutostartHome home;
    home.write(QByteArray(70 * 1024, 'x'));
    EXPECT_EQ(home.entry().state(), AutostartEntry::State::unreadable);
    ASSERT_TRUE(home.entry().enable());
    EXPECT_EQ(home.entry().state(), AutostartEntry::State::enabled);
    EXPECT_LT(home.text().size(), 1024);
}

TEST(AutostartEntry, AFolderThatCannotBeMadeIsAFailureWithTheSystemsText) {
    AutostartHome home;
    // A file where the autostart folder would be.
    QFile blocker(home.home.filePath(QStringLiteral("config")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const auto enabled = home.entry().enable();
    ASSERT_FALSE(enabled);
    EXPECT_FALSE(enabled.error().isEmpty());
}

TEST(AutostartEntry, ExecValuesQuoteAndEscapeAsTheSpecificationSays) {
    const struct {
        QStringList arguments;
        QString value;
    } cases[] = {
        {{"/usr/bin/vistrel"}, "/usr/bin/vistrel"},
        {{"/opt/My Apps/vistrel"}, "\"/opt/My Apps/vistrel\""},
        {{"/opt/50%/vistrel"}, "/opt/50%%/vistrel"},
        {{"/opt/a\"b/vistrel"}, "\"/opt/a\\\\\"b/vistrel\""},
        {{"/opt/$HOME/`x`"}, "\"/opt/\\\\$HOME/\\\\`x\\\\`\""},
        {{"/opt/back\\slash"}, "\"/opt/back\\\\\\\\slash\""},
        {{"/usr/bin/vistrel", "--sample"}, "/usr/bin/vistrel --sample"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        EXPECT_EQ(AutostartEntry::execValue(c.arguments), c.value);
        EXPECT_EQ(AutostartEntry::execArguments(c.value), c.arguments);
    }
    // Field codes stand for what a launcher fills in; "%%" is a percent sign.
    EXPECT_EQ(AutostartEntry::execArguments("vistrel %U"), (QStringList{"vistrel"}));
    EXPECT_EQ(AutostartEntry::execArguments("vistrel \"\""), (QStringList{"vistrel", ""}));
    EXPECT_EQ(AutostartEntry::execArguments("\"a b\"c d"), (QStringList{"a bc", "d"}));
    EXPECT_EQ(AutostartEntry::execArguments("\"open"), std::nullopt);
}

} // namespace
} // namespace vistrel
