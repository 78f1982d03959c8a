#pragma once

#include <functional>
#include <unordered_map>
#include <utility>

namespace vistrel {

// One overlay panel per display, kept so that a later capture reuses the panels of the last.
template <class Key, class Panel>
struct SelectionPanelPool {
    std::unordered_map<Key, Panel> panels;

    // The pooled panel; `create` runs only when the key has none yet.
    template <class Create>
    Panel& panel(const Key& key, Create&& create) {
        auto found = panels.find(key);
        if (found == panels.end())
            found = panels.emplace(key, std::forward<Create>(create)()).first;
        return found->second;
    }

    // The screen configuration changed: the next capture builds fresh panels.
    void invalidate() { std::unordered_map<Key, Panel>().swap(panels); }
};

} // namespace vistrel
