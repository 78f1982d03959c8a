#include "App/Shell/CommandLine.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

#include <algorithm>
#include <limits>

namespace vistrel {

CommandLine::CommandLine(QStringList arguments)
    : m_arguments(std::move(arguments)) {
}

bool CommandLine::hasArgumentStartingWith(const QString& prefix) const {
    return std::any_of(m_arguments.begin(), m_arguments.end(),
                       [&](const QString& argument) { return argument.startsWith(prefix); });
}

std::optional<QString> CommandLine::valueAfter(const QString& flag) const {
    const qsizetype index = m_arguments.indexOf(flag);
    if (index < 0 || index + 1 >= m_arguments.size())
        return std::nullopt;
    return m_arguments.at(index + 1);
}

const QStringList& CommandLine::visibleProbes() {
    static const QStringList flags{"--design-review", "--self-test", "--self-test-layout",
                                   "--self-test-window-order", "--sample"};
    return flags;
}

const QStringList& CommandLine::hiddenProbes() {
    static const QStringList flags{
        "--snapshot-ui", "--self-test-feedback-playback", "--self-test-hotkey-delivery",
        "--self-test-capture-entry", "--self-test-shot-drag", "--self-test-output-preferences",
        "--self-test-shortcut-recovery", "--self-test-recording-target",
        "--self-test-recording-lifecycle", "--self-test-capture-region",
        "--self-test-delayed-capture", "--self-test-clip-countdown", "--self-test-capture-palette",
        "--self-test-recording-stop", "--self-test-clip-functional", "--self-test-editor-tools",
        "--self-test-text-functional", "--self-test-hidden-editor", "--self-test-hidden-lifecycle",
        "--self-test-recent-copy", "--self-test-capture-lifecycle", "--self-test-quit-png",
        "--self-test-quit-clipboard", "--self-test-quit-output-failure", "--self-test-storage",
        "--self-test-file-promise", "--self-test-quit-promise", "--self-test-localization",
        // Tested one by one after the list.
        "--self-test-scroll-capture", "--self-test-image-composition",
        "--self-test-output-projection", "--self-test-object-editing"};
    return flags;
}

const QStringList& CommandLine::delegatelessProbes() {
    static const QStringList flags{"--snapshot-ui", "--self-test-capture-entry",
                                   "--self-test-capture-palette"};
    return flags;
}

std::optional<std::uint32_t> CommandLine::parseDisplayID(const QString& text) {
    QStringView digits(text);
    if (digits.startsWith(u'+'))
        digits = digits.mid(1);
    if (digits.isEmpty() ||
        !std::all_of(digits.begin(), digits.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return std::nullopt;
    bool ok = false;
    const qulonglong value = digits.toULongLong(&ok);
    if (!ok || value > std::numeric_limits<std::uint32_t>::max())
        return std::nullopt;
    return static_cast<std::uint32_t>(value);
}

std::optional<std::uint32_t> CommandLine::chosenDisplay() const {
    const auto value = valueAfter("--ui-test-display");
    return value ? parseDisplayID(*value) : std::nullopt;
}

std::optional<QByteArray>
CommandLine::displayGuardRefusal(const std::vector<std::uint32_t>& connectedDisplays) const {
    const bool visible = std::any_of(visibleProbes().begin(), visibleProbes().end(),
                                     [&](const QString& flag) { return has(flag); });
    if (!visible)
        return std::nullopt;
    if (!has("--allow-visible-ui"))
        return QByteArray(usage::visibleUI);
    if (has("--allow-all-displays"))
        return std::nullopt;
    if (has("--self-test-layout"))
        return QByteArray(usage::layout);
    const auto display = chosenDisplay();
    if (!display || std::find(connectedDisplays.begin(), connectedDisplays.end(), *display) ==
                        connectedDisplays.end())
        return QByteArray(usage::display);
    return std::nullopt;
}

bool CommandLine::asksForHiddenProbe() const {
    return std::any_of(hiddenProbes().begin(), hiddenProbes().end(),
                       [&](const QString& flag) { return has(flag); });
}

QString CommandLine::bundleIdentifier(const QProcessEnvironment& environment) const {
    static const QRegularExpression reverseDomain(
        QStringLiteral("^[A-Za-z0-9-]+(\\.[A-Za-z0-9-]+)+$"));
    const QString given = environment.value(QStringLiteral("VISTREL_BUNDLE_IDENTIFIER"));
    if (hasArgumentStartingWith(QStringLiteral("--self-test")) && given.size() <= 255 &&
        reverseDomain.match(given).hasMatch())
        return given;
    return QString::fromLatin1(productIdentifier);
}

ActivationPolicy::Kind CommandLine::activationPolicy() const {
    return asksForHiddenProbe() ? ActivationPolicy::Kind::prohibited
                                : ActivationPolicy::Kind::accessory;
}

QStringList CommandLine::openItems() const {
    QStringList items;
    for (qsizetype index = 1; index < m_arguments.size(); ++index) {
        const QString& argument = m_arguments.at(index);
        if (argument == QStringLiteral("--ui-test-display")) {
            ++index;
            continue;
        }
        if (argument.startsWith(QStringLiteral("--")) || argument.isEmpty())
            continue;
        const bool path = !QUrl(argument).isLocalFile() && !isAddress(argument);
        items.append(path ? QFileInfo(argument).absoluteFilePath() : argument);
    }
    return items;
}

bool CommandLine::isAddress(const QString& item) {
    const QUrl url(item, QUrl::StrictMode);
    // One letter before a colon is a drive, not a scheme.
    return url.isValid() && url.scheme().size() > 1 && !url.isLocalFile();
}

} // namespace vistrel
