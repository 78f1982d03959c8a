#pragma once

#include "VistrelKit/Values/InkColor.h"

#include <QString>

#include <vector>

namespace vistrel {

class UserDefaults;

// The user's own markup colours, at most eight, oldest first, under "editor.savedInk.v1" as
// "#RRGGBB" texts. Every call reads the settings afresh, so several stores on one settings
// object see each other's changes at once.
class InkPaletteStore {
public:
    static constexpr int capacity = 8;
    static inline const QString key = QStringLiteral("editor.savedInk.v1");

    explicit InkPaletteStore(UserDefaults& defaults);

    // The saved colours after cleaning: unreadable entries and repeats dropped, the first
    // eight kept. Reading never writes.
    std::vector<InkColor> colors() const;
    // True when the colour is saved (already or now); false when the palette is full.
    bool save(const InkColor& color);
    // An index outside the list is ignored.
    void remove(int index);

private:
    void write(const std::vector<InkColor>& colors);

    UserDefaults& m_defaults;
};

} // namespace vistrel
