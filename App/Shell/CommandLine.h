#pragma once

#include "App/Shell/ActivationPolicy.h"

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <vector>

namespace vistrel {

// The process arguments as the entry and the launch read them: a flag is present when one
// argument equals it byte for byte, the program path included; nothing is split or folded.
class CommandLine {
public:
    explicit CommandLine(QStringList arguments);

    const QStringList& arguments() const { return m_arguments; }
    bool has(const QString& flag) const { return m_arguments.contains(flag); }
    bool hasArgumentStartingWith(const QString& prefix) const;
    // The argument after the first occurrence of `flag`, when there is one.
    std::optional<QString> valueAfter(const QString& flag) const;

    // The probes and modes that show windows and change focus, in test order.
    static const QStringList& visibleProbes();
    // The hidden probes: the listed 28, then the four tested one by one after them.
    static const QStringList& hiddenProbes();
    // The hidden probes that run before any application delegate exists.
    static const QStringList& delegatelessProbes();

    // The usage message (with its newline) when the visible-window guard refuses, else none.
    // `connectedDisplays` are the identifiers of the connected displays in the platform's order.
    std::optional<QByteArray>
    displayGuardRefusal(const std::vector<std::uint32_t>& connectedDisplays) const;
    // The display chosen with "--ui-test-display", when its value is a display identifier.
    std::optional<std::uint32_t> chosenDisplay() const;
    bool asksForHiddenProbe() const;
    ActivationPolicy::Kind activationPolicy() const;

    // The product's own identity, or for a "--self-test" run the one its harness gives in
    // VISTREL_BUNDLE_IDENTIFIER. It names the settings folder, so only a reverse-domain name
    // of letters, digits and hyphens is taken.
    QString bundleIdentifier(
        const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment()) const;
    static constexpr char productIdentifier[] = "com.brennick.vistrel";

    // What the process was asked to open: every argument after the program path that is not a
    // flag or a flag's value (files and "ombrix:"/"vistrel:" addresses on Linux). A file named
    // relative to the folder the process started in is made absolute, so that a copy that
    // forwards it to the running one names the same file.
    QStringList openItems() const;
    // True for an address with a scheme ("vistrel:…", "https:…"), false for a file or its path.
    static bool isAddress(const QString& item);

    static std::optional<std::uint32_t> parseDisplayID(const QString& text);

private:
    QStringList m_arguments;
};

namespace usage {
inline constexpr char visibleUI[] =
    "This probe shows windows and changes focus. Use --self-test-hidden-editor for background "
    "checks; visible probes require --allow-visible-ui.\n";
inline constexpr char layout[] = "Layout probe deliberately moves out of bounds and requires "
                                 "--allow-all-displays when all screens are available.\n";
inline constexpr char display[] = "Choose a connected --ui-test-display <display ID>; "
                                  "unrestricted runs require --allow-all-displays.\n";
} // namespace usage

} // namespace vistrel
