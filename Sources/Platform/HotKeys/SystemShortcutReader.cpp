#include "Platform/HotKeys/SystemShortcutReader.h"

#include "VistrelKit/Keyboard/KeyModifiers.h"
#include "VistrelKit/Keyboard/KeyPosition.h"

#include <QDir>
#include <QFile>
#include <QKeySequence>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include <xkbcommon/xkbcommon.h>

#include <algorithm>

namespace vistrel {

namespace {

constexpr int gsettingsTimeoutMs = 2'000;
constexpr qint64 maximumConfigBytes = 4 * 1024 * 1024;

bool isScreenshotAction(const QString& name) {
    const QString lower = name.toLower();
    return lower.contains(QStringLiteral("screenshot")) ||
           lower.contains(QStringLiteral("screencast")) ||
           lower.contains(QStringLiteral("screen-recording"));
}

void addUnique(std::vector<ShortcutChord>& chords, std::optional<ShortcutChord> chord) {
    if (chord && std::find(chords.begin(), chords.end(), *chord) == chords.end())
        chords.push_back(*chord);
}

std::optional<ShortcutChord> chordFromKey(std::optional<KeyPosition> position,
                                          KeyModifiers modifiers) {
    if (!position || modifiers.isEmpty())
        return std::nullopt;
    return ShortcutChord{position->virtualKeyCode, modifiers.carbon()};
}

std::optional<QByteArray> gsettings(const QStringList& arguments) {
    QProcess process;
    process.start(QStringLiteral("gsettings"), arguments);
    if (!process.waitForFinished(gsettingsTimeoutMs) ||
        process.exitStatus() != QProcess::NormalExit)
        return std::nullopt;
    if (process.exitCode() != 0)
        return std::nullopt;
    return process.readAllStandardOutput();
}

} // namespace

DesktopShortcutReader::DesktopShortcutReader()
    : DesktopShortcutReader(
          {gnome(), kde(QDir(QStandardPaths::writableLocation(QStandardPaths::ConfigLocation))
                            .filePath(QStringLiteral("kglobalshortcutsrc")))}) {
}

DesktopShortcutReader::DesktopShortcutReader(std::vector<Source> sources)
    : m_sources(std::move(sources)) {
}

SystemShortcutSnapshot DesktopShortcutReader::snapshot() {
    std::vector<ShortcutChord> bound;
    for (const Source& source : m_sources) {
        const auto chords = source();
        if (!chords)
            return {{}, false};
        for (const ShortcutChord& chord : *chords)
            addUnique(bound, chord);
    }
    SystemShortcutSnapshot snapshot{{}, true};
    for (const ShortcutChord& chord : ShortcutChord::screenshotGroup())
        snapshot.entries.push_back(
            {chord, std::find(bound.begin(), bound.end(), chord) != bound.end()});
    return snapshot;
}

DesktopShortcutReader::Source DesktopShortcutReader::gnome() {
    return []() -> std::optional<std::vector<ShortcutChord>> {
        const QString desktop = qEnvironmentVariable("XDG_CURRENT_DESKTOP");
        if (!desktop.contains(QStringLiteral("GNOME"), Qt::CaseInsensitive))
            return std::vector<ShortcutChord>{};
        std::vector<ShortcutChord> chords;
        for (const char* schema :
             {"org.gnome.shell.keybindings", "org.gnome.settings-daemon.plugins.media-keys"}) {
            const auto listing =
                gsettings({QStringLiteral("list-recursively"), QString::fromLatin1(schema)});
            if (!listing)
                return std::nullopt;
            for (const ShortcutChord& chord : gnomeScreenshotChords(QString::fromUtf8(*listing)))
                addUnique(chords, chord);
        }
        return chords;
    };
}

DesktopShortcutReader::Source DesktopShortcutReader::kde(QString configPath) {
    return [configPath]() -> std::optional<std::vector<ShortcutChord>> {
        QFile file(configPath);
        if (!file.exists())
            return std::vector<ShortcutChord>{};
        if (!file.open(QIODevice::ReadOnly) || file.size() > maximumConfigBytes)
            return std::nullopt;
        return kdeScreenshotChords(QString::fromUtf8(file.readAll()));
    };
}

std::optional<ShortcutChord>
DesktopShortcutReader::chordFromGnomeAccelerator(const QString& accelerator) {
    static const QRegularExpression part(QStringLiteral("<([^>]+)>"));
    KeyModifiers modifiers;
    QString rest = accelerator.trimmed();
    for (auto match = part.match(rest); match.hasMatch() && match.capturedStart() == 0;
         match = part.match(rest)) {
        const QString name = match.captured(1).toLower();
        if (name == u"primary" || name == u"control" || name == u"ctrl")
            modifiers.command = true;
        else if (name == u"shift")
            modifiers.shift = true;
        else if (name == u"alt" || name == u"mod1")
            modifiers.option = true;
        else if (name == u"super" || name == u"mod4" || name == u"meta")
            modifiers.control = true;
        else
            return std::nullopt;
        rest = rest.mid(match.capturedLength());
    }
    const QByteArray keyName = rest.toUtf8();
    const xkb_keysym_t keysym =
        xkb_keysym_from_name(keyName.constData(), XKB_KEYSYM_CASE_INSENSITIVE);
    if (keysym == XKB_KEY_NoSymbol)
        return std::nullopt;
    return chordFromKey(KeyPosition::fromKeysym(keysym), modifiers);
}

std::optional<ShortcutChord> DesktopShortcutReader::chordFromPortableText(const QString& text) {
    const QKeySequence sequence = QKeySequence::fromString(text, QKeySequence::PortableText);
    if (sequence.count() != 1)
        return std::nullopt;
    const QKeyCombination combination = sequence[0];
    return chordFromKey(KeyPosition::fromQtKey(combination.key()),
                        KeyModifiers::fromQt(combination.keyboardModifiers()));
}

std::vector<ShortcutChord> DesktopShortcutReader::kdeScreenshotChords(const QString& configText) {
    std::vector<ShortcutChord> chords;
    bool screenshotSection = false;
    for (const QString& rawLine : configText.split(u'\n')) {
        const QString line = rawLine.trimmed();
        if (line.startsWith(u'[')) {
            screenshotSection = false;
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        if (equals <= 0)
            continue;
        const QString action = line.left(equals);
        if (isScreenshotAction(action))
            screenshotSection = true;
        if (!isScreenshotAction(action) && !(screenshotSection && action == u"_launch"))
            continue;
        // "active,default,description"; several active shortcuts are separated by tabs.
        const QString active = line.mid(equals + 1).section(u',', 0, 0);
        for (const QString& shortcut : active.split(u'\t', Qt::SkipEmptyParts)) {
            if (shortcut != u"none")
                addUnique(chords, chordFromPortableText(shortcut));
        }
    }
    return chords;
}

std::vector<ShortcutChord> DesktopShortcutReader::gnomeScreenshotChords(const QString& listing) {
    static const QRegularExpression accelerator(QStringLiteral("'([^']*)'"));
    std::vector<ShortcutChord> chords;
    for (const QString& line : listing.split(u'\n', Qt::SkipEmptyParts)) {
        // "<schema> <key> <value>", the value a list of accelerators or one of them.
        const QStringList fields = line.split(u' ');
        if (fields.size() < 3 || !isScreenshotAction(fields.at(1)))
            continue;
        const QString value = line.section(u' ', 2);
        for (auto matches = accelerator.globalMatch(value); matches.hasNext();)
            addUnique(chords, chordFromGnomeAccelerator(matches.next().captured(1)));
    }
    return chords;
}

} // namespace vistrel
