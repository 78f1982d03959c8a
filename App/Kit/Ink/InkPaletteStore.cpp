#include "App/Kit/Ink/InkPaletteStore.h"

#include "VistrelKit/Foundation/UserDefaults.h"

#include <algorithm>

namespace vistrel {

namespace {

bool containsHex(const std::vector<InkColor>& colors, const QString& hex) {
    return std::any_of(colors.begin(), colors.end(),
                       [&hex](const InkColor& color) { return color.hexRGB() == hex; });
}

} // namespace

InkPaletteStore::InkPaletteStore(UserDefaults& defaults)
    : m_defaults(defaults) {
}

std::vector<InkColor> InkPaletteStore::colors() const {
    std::vector<InkColor> colors;
    for (const QString& entry : m_defaults.stringList(key).value_or(QStringList())) {
        const std::optional<InkColor> color = InkColor::fromHexRGB(entry);
        if (!color || containsHex(colors, color->hexRGB()))
            continue;
        colors.push_back(*color);
        if (static_cast<int>(colors.size()) == capacity)
            break;
    }
    return colors;
}

bool InkPaletteStore::save(const InkColor& color) {
    std::vector<InkColor> saved = colors();
    if (containsHex(saved, color.hexRGB()))
        return true;
    if (static_cast<int>(saved.size()) >= capacity)
        return false;
    saved.push_back(color);
    write(saved);
    return true;
}

void InkPaletteStore::remove(int index) {
    std::vector<InkColor> saved = colors();
    if (index < 0 || index >= static_cast<int>(saved.size()))
        return;
    saved.erase(saved.begin() + index);
    write(saved);
}

void InkPaletteStore::write(const std::vector<InkColor>& colors) {
    QStringList entries;
    for (const InkColor& color : colors)
        entries.append(color.hexRGB());
    // A write that cannot reach the file still holds for this process; the picker shows the
    // palette it now has either way.
    (void)m_defaults.set(key, entries);
}

} // namespace vistrel
