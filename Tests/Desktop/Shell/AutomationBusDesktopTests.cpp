// Automation as the desktop reaches it: a call on a private session bus while the program does
// not run has the bus start it through its service file, a second launch forwards an address,
// and a capture answers once its shot is stored.

#include "VistrelKit/Localisation/L10n.h"

#include <QDir>
#include <QFile>
#include <QImage>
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

// Ends the program the bus started with SIGTERM and waits for it, so nothing outlives the bus.
const char* quitProgram = R"(
pid=$(gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
  --method org.freedesktop.DBus.GetConnectionUnixProcessID com.brennick.vistrel \
  | tr -dc '0-9 ' | awk '{print $NF}')
kill -TERM "$pid"
while kill -0 "$pid" 2>/dev/null; do sleep 0.05; done
)";

const char* intent = "gdbus call --session --timeout 60 --dest com.brennick.vistrel "
                     "--object-path /com/brennick/vistrel/Automation "
                     "--method com.brennick.vistrel.Automation.";

class AutomationBusDesktop : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(home.isValid());
        ASSERT_TRUE(folder.mkpath("runtime"));
        QFile::setPermissions(folder.filePath("runtime"), QFileDevice::ReadOwner |
                                                              QFileDevice::WriteOwner |
                                                              QFileDevice::ExeOwner);
        QFile configuration(folder.filePath("session.conf"));
        ASSERT_TRUE(configuration.open(QIODevice::WriteOnly));
        configuration.write(busConfiguration().toUtf8());
    }

    // Runs `script` in sh on the private bus with a home of the test's own; its output.
    QString runInSession(const QString& script) {
        QProcess session;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("XDG_RUNTIME_DIR", folder.filePath("runtime"));
        environment.insert("XDG_CONFIG_HOME", folder.filePath("config"));
        environment.insert("XDG_DATA_HOME", folder.filePath("data"));
        environment.insert("XDG_CACHE_HOME", folder.filePath("cache"));
        environment.insert("QT_QPA_PLATFORM", "xcb");
        environment.insert("VISTREL_DISABLE_SOUND", "1");
        environment.insert("VISTREL", QStringLiteral(VISTREL_PROGRAM));
        session.setProcessEnvironment(environment);
        session.start("dbus-run-session", {"--config-file", folder.filePath("session.conf"), "--",
                                           "sh", "-c", "set -e\n" + script});
        EXPECT_TRUE(session.waitForFinished(90'000));
        const QString output = QString::fromUtf8(session.readAllStandardOutput()).trimmed();
        EXPECT_EQ(session.exitCode(), 0)
            << output.toStdString() << session.readAllStandardError().toStdString();
        return output;
    }

    QString shotFile(const QString& id, const char* name) const {
        return folder.filePath("data/Vistrel/Documents/" + id + "/" + name);
    }

    QTemporaryDir home;
    QDir folder{home.path()};
};

TEST_F(AutomationBusDesktop, ACaptureCallStartsTheProgramAndAnswersAStoredShot) {
    const QString output =
        runInSession(QString::fromLatin1(intent) + "CaptureWithVistrel \"{'mode': <'all'>}\"\n" +
                     QString::fromLatin1(quitProgram));
    // gdbus prints ('<UUID>',): the document's identifier in upper case, nothing else.
    const auto match =
        QRegularExpression(QStringLiteral("^\\('([0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12})',\\)$"))
            .match(output);
    ASSERT_TRUE(match.hasMatch()) << output.toStdString();
    EXPECT_TRUE(QFile::exists(shotFile(match.captured(1), "document.json")));
}

TEST_F(AutomationBusDesktop, AnAddressFromASecondLaunchCapturesTheScreenAsItIs) {
    // A screen of one known colour; the bus call starts the program and ends once launch has
    // claimed the name, so the second launch finds it running.
    const QString output = runInSession(
        "xsetroot -solid '#3366cc'\n" + QString::fromLatin1(intent) +
        "CancelCaptureSelection >/dev/null\n"
        "\"$VISTREL\" 'ombrix://capture?mode=all'\n"
        "for _ in $(seq 400); do\n"
        "  ls \"$XDG_DATA_HOME\"/Vistrel/Documents/*/document.json >/dev/null 2>&1 && break\n"
        "  sleep 0.05\n"
        "done\n"
        "ls \"$XDG_DATA_HOME\"/Vistrel/Documents\n" +
        QString::fromLatin1(quitProgram));
    const QStringList shots = output.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(shots.size(), 1) << output.toStdString();
    const QImage source(shotFile(shots[0], "source.png"));
    ASSERT_FALSE(source.isNull());
    EXPECT_EQ(source.size(), QSize(1920, 1080));
    const QColor expected(0x33, 0x66, 0xcc);
    // Away from the middle, where a desktop without a tray shows the first launch's hint.
    for (const QPoint point :
         {QPoint(0, 0), QPoint(1919, 0), QPoint(100, 540), QPoint(0, 1079), QPoint(1919, 1079)})
        EXPECT_EQ(source.pixelColor(point).rgb(), expected.rgb()) << point.x() << "," << point.y();
}

TEST_F(AutomationBusDesktop, ACancelCallEndsTheSelectionAndTheCaptureCallAnswersCancelled) {
    // The region capture waits in its selection; cancels are sent until it has ended, since a
    // cancel before the selection is up finds nothing to end.
    const QString output =
        runInSession(QString::fromLatin1(intent) + "CancelCaptureSelection >/dev/null\n" +
                     QString::fromLatin1(intent) +
                     "CaptureWithVistrel \"{}\" >\"$XDG_RUNTIME_DIR/capture.out\" 2>&1 &\n"
                     "capture=$!\n"
                     "while kill -0 \"$capture\" 2>/dev/null; do\n  " +
                     QString::fromLatin1(intent) +
                     "CancelCaptureSelection >/dev/null\n"
                     "  sleep 0.05\n"
                     "done\n"
                     "wait \"$capture\" && echo answered || echo refused\n"
                     "cat \"$XDG_RUNTIME_DIR/capture.out\"\n"
                     "ls \"$XDG_DATA_HOME\"/Vistrel/Documents | wc -l\n" +
                     QString::fromLatin1(quitProgram));
    const QStringList lines = output.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 3) << output.toStdString();
    EXPECT_EQ(lines[0], QStringLiteral("refused"));
    EXPECT_TRUE(lines[1].contains(u"Vistrel.Automation")) << lines[1].toStdString();
    EXPECT_TRUE(lines[1].endsWith(vistrel::L10n::cancel())) << lines[1].toStdString();
    EXPECT_EQ(lines[2].trimmed(), QStringLiteral("0"));
}

} // namespace
