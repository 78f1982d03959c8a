#pragma once

#include <QString>

#include <optional>

namespace vistrel {

class UserDefaults;

// How long the library keeps shots that are neither kept nor open: the user's choice under
// "retentionChoice", read the same way by the settings window and by the storage pass, so that
// what the user sees is what retention does.
enum class RetentionChoice { sevenDays, thirtyDays, never };

namespace Retention {

inline const QString key = QStringLiteral("retentionChoice");

// Unset (or not a whole number) and 0 keep 7 days, 1 keeps 30 days, 2 and every other number
// keep everything: a value written by a later version never expires shots this one shows as
// kept forever.
RetentionChoice choice(std::optional<qint64> stored);
RetentionChoice stored(const UserDefaults& defaults);
// None for no age limit.
std::optional<int> ageLimitDays(RetentionChoice choice);
// The value written for a choice: its position in the settings' pop-up.
inline qint64 storedValue(RetentionChoice choice) {
    return qint64(choice);
}

} // namespace Retention

} // namespace vistrel
