#include "Platform/Login/AutostartEntry.h"

#include "VistrelKit/Foundation/FileIO.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <algorithm>
#include <array>
#include <map>
#include <sys/stat.h>
#include <utility>

namespace vistrel {

namespace {

constexpr qint64 largestEntry = 64 * 1024;
const QString reservedInExec = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");

QString systemText(const FileError& error) {
    return error.code ? qt_error_string(error.code) : error.message();
}

// The key file's string escapes, undone.
QString unescaped(const QString& value) {
    QString text;
    for (qsizetype index = 0; index < value.size(); ++index) {
        const QChar c = value[index];
        if (c != u'\\' || index + 1 == value.size()) {
            text += c;
            continue;
        }
        switch (value[++index].unicode()) {
        case 's':
            text += u' ';
            break;
        case 'n':
            text += u'\n';
            break;
        case 't':
            text += u'\t';
            break;
        case 'r':
            text += u'\r';
            break;
        default:
            text += value[index];
        }
    }
    return text;
}

QString escaped(const QString& text) {
    QString value;
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '\\':
            value += QStringLiteral("\\\\");
            break;
        case '\n':
            value += QStringLiteral("\\n");
            break;
        case '\t':
            value += QStringLiteral("\\t");
            break;
        case '\r':
            value += QStringLiteral("\\r");
            break;
        default:
            value += c;
        }
    }
    return value;
}

QString quotedArgument(const QString& argument) {
    QString part = argument;
    part.replace(u'%', QStringLiteral("%%"));
    const bool plain = !part.isEmpty() && std::none_of(part.begin(), part.end(), [](QChar c) {
        return reservedInExec.contains(c);
    });
    if (plain)
        return part;
    QString quoted = QStringLiteral("\"");
    for (const QChar c : part) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            quoted += u'\\';
        quoted += c;
    }
    return quoted + u'"';
}

// The "[Desktop Entry]" group's keys; none when the text holds no such group.
std::optional<std::map<QString, QString>> desktopEntryKeys(const QString& text) {
    std::optional<std::map<QString, QString>> keys;
    bool inGroup = false;
    for (const QString& rawLine : text.split(u'\n')) {
        const QString line = rawLine.trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        if (line.startsWith(u'[')) {
            inGroup = line == u"[Desktop Entry]";
            if (inGroup && !keys)
                keys.emplace();
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        if (inGroup && equals > 0)
            keys->emplace(line.left(equals).trimmed(), line.mid(equals + 1).trimmed());
    }
    return keys;
}

bool programExists(const QString& program) {
    if (!program.contains(u'/'))
        return !QStandardPaths::findExecutable(program).isEmpty();
    const QFileInfo file(program);
    return file.isFile() && file.isExecutable();
}

} // namespace

QString AutostartEntry::defaultPath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/autostart/vistrel.desktop");
}

AutostartEntry::AutostartEntry(QString path, QString program)
    : m_path(std::move(path))
    , m_program(program.isEmpty() ? QCoreApplication::applicationFilePath() : std::move(program)) {
}

AutostartEntry::State AutostartEntry::state() const {
    struct stat status {};
    if (::lstat(QFile::encodeName(m_path).constData(), &status) != 0)
        return errno == ENOENT ? State::notRegistered : State::unreadable;
    const auto bytes = FileIO::readBounded(m_path, largestEntry, FileIO::SymbolicLink::followed);
    if (!bytes)
        return State::unreadable;
    const auto keys = desktopEntryKeys(QString::fromUtf8(*bytes));
    if (!keys)
        return State::unreadable;
    if (const auto hidden = keys->find(QStringLiteral("Hidden"));
        hidden != keys->end() && hidden->second == u"true")
        return State::notRegistered;
    const auto exec = keys->find(QStringLiteral("Exec"));
    if (exec == keys->end())
        return State::unreadable;
    const std::optional<QStringList> arguments = execArguments(exec->second);
    if (!arguments || arguments->isEmpty())
        return State::unreadable;
    return programExists(arguments->first()) ? State::enabled : State::programMissing;
}

Result<void, QString> AutostartEntry::enable() const {
    const QString folder = QFileInfo(m_path).absolutePath();
    if (!QDir().mkpath(folder))
        return failure(qt_error_string(errno));
    const QString entry = QStringLiteral("[Desktop Entry]\n"
                                         "Type=Application\n"
                                         "Name=Vistrel\n"
                                         "Exec=%1\n"
                                         "Icon=vistrel\n"
                                         "Terminal=false\n"
                                         "X-GNOME-Autostart-enabled=true\n")
                              .arg(execValue({m_program}));
    if (const auto written = FileIO::writeAtomically(m_path, entry.toUtf8()); !written)
        return failure(systemText(written.error()));
    return {};
}

Result<void, QString> AutostartEntry::disable() const {
    if (const auto removed = FileIO::removeFile(m_path); !removed && removed.error().code != ENOENT)
        return failure(systemText(removed.error()));
    return {};
}

bool AutostartEntry::openStartupSettings() {
    struct Settings {
        const char* desktop;
        const char* program;
        QStringList arguments;
    };
    const std::array<Settings, 7> candidates{{
        {"GNOME", "gnome-session-properties", {}},
        {"GNOME", "gnome-tweaks", {}},
        {"KDE", "systemsettings", {QStringLiteral("kcm_autostart")}},
        {"XFCE", "xfce4-session-settings", {}},
        {"MATE", "mate-session-properties", {}},
        {"X-Cinnamon", "cinnamon-session-properties", {}},
        {"LXQt", "lxqt-config-session", {}},
    }};
    const QStringList desktops =
        qEnvironmentVariable("XDG_CURRENT_DESKTOP").split(u':', Qt::SkipEmptyParts);
    for (const Settings& settings : candidates) {
        if (!desktops.contains(QString::fromLatin1(settings.desktop), Qt::CaseInsensitive))
            continue;
        const QString path = QStandardPaths::findExecutable(QString::fromLatin1(settings.program));
        if (!path.isEmpty() && QProcess::startDetached(path, settings.arguments))
            return true;
    }
    return false;
}

QString AutostartEntry::execValue(const QStringList& arguments) {
    QStringList parts;
    for (const QString& argument : arguments)
        parts.append(quotedArgument(argument));
    return escaped(parts.join(u' '));
}

std::optional<QStringList> AutostartEntry::execArguments(const QString& value) {
    const QString line = unescaped(value);
    QStringList arguments;
    QString current;
    bool inArgument = false;
    bool quoted = false;
    const auto endArgument = [&] {
        // An argument of field codes alone is what a launcher fills in: nothing of ours.
        if (inArgument && (quoted || !current.isEmpty()))
            arguments.append(current);
        current.clear();
        inArgument = quoted = false;
    };
    for (qsizetype index = 0; index < line.size(); ++index) {
        const QChar c = line[index];
        if (c == u' ' || c == u'\t') {
            endArgument();
            continue;
        }
        inArgument = true;
        if (c == u'"') {
            quoted = true;
            for (++index;; ++index) {
                if (index >= line.size())
                    return std::nullopt;
                const QChar q = line[index];
                if (q == u'"')
                    break;
                if ((q == u'\\' || q == u'%') && index + 1 < line.size())
                    ++index;
                if (q != u'%' || line[index] == u'%')
                    current += line[index];
            }
        } else if (c == u'%' && index + 1 < line.size()) {
            // "%%" is a percent sign; any other field code is dropped.
            if (line[++index] == u'%')
                current += u'%';
        } else {
            current += c;
        }
    }
    endArgument();
    return arguments;
}

} // namespace vistrel
