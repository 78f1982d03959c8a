#pragma once

#include "VistrelKit/Runtime/Result.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace vistrel {

// Starting at login on a Linux desktop: our XDG autostart entry,
// "$XDG_CONFIG_HOME/autostart/vistrel.desktop", which the session starts at every login
// unless it is hidden.
class AutostartEntry {
public:
    enum class State {
        notRegistered,  // no entry, or one that is hidden
        enabled,        // our entry, starting a program that exists
        programMissing, // our entry, but the program it starts is gone
        unreadable,     // something at our path that cannot be read as a desktop entry
    };

    static QString defaultPath();

    // `program` is what the entry starts: production, this very executable.
    explicit AutostartEntry(QString path = defaultPath(), QString program = {});

    const QString& path() const { return m_path; }
    const QString& program() const { return m_program; }

    State state() const;
    // Writes our entry whole, replacing whatever lies at the path; the error is the system's
    // text.
    Result<void, QString> enable() const;
    // Removes the entry; no entry is no failure.
    Result<void, QString> disable() const;

    // The desktop's own window of startup applications, when one is installed; false when none
    // could be started.
    static bool openStartupSettings();

    // An "Exec" value of these arguments as the Desktop Entry Specification writes it:
    // quoted where needed, "%" doubled, then escaped as a string value.
    static QString execValue(const QStringList& arguments);
    // The arguments of an "Exec" value, read back the same way (field codes dropped); none when
    // the quoting is broken.
    static std::optional<QStringList> execArguments(const QString& value);

private:
    QString m_path;
    QString m_program;
};

} // namespace vistrel
