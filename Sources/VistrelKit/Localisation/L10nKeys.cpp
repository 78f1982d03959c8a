#include "VistrelKit/Localisation/L10nKeys.h"

#include <QHash>

#include <array>

namespace vistrel {

namespace {

constexpr QStringView names[] = {
#define VISTREL_L10N_NAME(name, count) QStringView(u"" #name),
    VISTREL_L10N_KEYS(VISTREL_L10N_NAME)
#undef VISTREL_L10N_NAME
};
static_assert(std::size(names) == l10nKeyCount);

constexpr std::array<L10nKey, l10nKeyCount> keys = [] {
    std::array<L10nKey, l10nKeyCount> all{};
    for (std::size_t i = 0; i < all.size(); ++i)
        all[i] = static_cast<L10nKey>(i);
    return all;
}();

} // namespace

QString rawValue(L10nKey key) {
    return names[static_cast<std::size_t>(key)].toString();
}

std::optional<L10nKey> keyFromRawValue(QStringView name) {
    static const QHash<QStringView, L10nKey> byName = [] {
        QHash<QStringView, L10nKey> table;
        table.reserve(qsizetype(l10nKeyCount));
        for (const L10nKey key : keys)
            table.insert(names[static_cast<std::size_t>(key)], key);
        return table;
    }();
    const auto found = byName.constFind(name);
    if (found == byName.cend())
        return std::nullopt;
    return *found;
}

std::span<const L10nKey, l10nKeyCount> allKeys() {
    return keys;
}

} // namespace vistrel
