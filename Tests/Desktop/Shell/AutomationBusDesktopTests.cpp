// The intents as the desktop reaches them: a call on a private session bus while the program
// does not run has the bus start it through its service file, and the capture answers once its
// shot is stored.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A session bus of the test's own: the system's session configuration, and the services of the
// build tree.
QString busConfiguration() {
    return QStringLiteral(
               "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\""
               " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
               "<busconfig><include>/usr/share/dbus-1/session.conf</include>"
               "<servicedir>%1</servicedir></busconfig>\n")
        .arg(QStringLiteral(VISTREL_BUS_SERVICES));
}

// Calls the capture intent, then ends the program the bus started with SIGTERM and waits for
// it, so that nothing outlives the bus.
const char* captureThenQuit = R"(
set -e
answer=$(gdbus call --session --timeout 60 --dest com.brennick.vistrel \
  --object-path /com/brennick/vistrel/Automation \
  --method com.brennick.vistrel.Automation.CaptureWithVistrel "{'mode': <'all'>}")
echo "$answer"
pid=$(gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
  --method org.freedesktop.DBus.GetConnectionUnixProcessID com.brennick.vistrel \
  | tr -dc '0-9 ' | awk '{print $NF}')
kill -TERM "$pid"
while kill -0 "$pid" 2>/dev/null; do sleep 0.05; done
)";

TEST(AutomationBusDesktop, ACaptureCallStartsTheProgramAndAnswersAStoredShot) {
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QDir folder(home.path());
    ASSERT_TRUE(folder.mkpath("runtime"));
    QFile::setPermissions(folder.filePath("runtime"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QFile configuration(folder.filePath("session.conf"));
    ASSERT_TRUE(configuration.open(QIODevice::WriteOnly));
    configuration.write(busConfiguration().toUtf8());
    configuration.close();

    QProcess session;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("XDG_RUNTIME_DIR", folder.filePath("runtime"));
    environment.insert("XDG_CONFIG_HOME", folder.filePath("config"));
    environment.insert("XDG_DATA_HOME", folder.filePath("data"));
    environment.insert("XDG_CACHE_HOME", folder.filePath("cache"));
    environment.insert("QT_QPA_PLATFORM", "xcb");
    environment.insert("VISTREL_DISABLE_SOUND", "1");
    session.setProcessEnvironment(environment);
    session.setProcessChannelMode(QProcess::SeparateChannels);
    session.start("dbus-run-session", {"--config-file", configuration.fileName(), "--", "sh", "-c",
                                       QString::fromLatin1(captureThenQuit)});
    ASSERT_TRUE(session.waitForFinished(90'000));
    const QString output = QString::fromUtf8(session.readAllStandardOutput()).trimmed();
    ASSERT_EQ(session.exitCode(), 0)
        << output.toStdString() << session.readAllStandardError().toStdString();

    // gdbus prints ('<UUID>',): the document's identifier in upper case, nothing else.
    const auto match =
        QRegularExpression(QStringLiteral("^\\('([0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12})',\\)$"))
            .match(output);
    ASSERT_TRUE(match.hasMatch()) << output.toStdString();
    const QString manifest =
        folder.filePath("data/Vistrel/Documents/" + match.captured(1) + "/document.json");
    EXPECT_TRUE(QFile::exists(manifest)) << manifest.toStdString();
}

} // namespace
