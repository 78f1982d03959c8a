#include "VistrelKit/Library/RetentionChoice.h"

#include "VistrelKit/Foundation/UserDefaults.h"

namespace vistrel::Retention {

RetentionChoice choice(std::optional<qint64> stored) {
    switch (stored.value_or(0)) {
    case 0:
        return RetentionChoice::sevenDays;
    case 1:
        return RetentionChoice::thirtyDays;
    default:
        return RetentionChoice::never;
    }
}

RetentionChoice stored(const UserDefaults& defaults) {
    return choice(defaults.integer(key));
}

std::optional<int> ageLimitDays(RetentionChoice choice) {
    switch (choice) {
    case RetentionChoice::sevenDays:
        return 7;
    case RetentionChoice::thirtyDays:
        return 30;
    case RetentionChoice::never:
        break;
    }
    return std::nullopt;
}

} // namespace vistrel::Retention
