#pragma once

#include <QUrl>

#include <functional>

namespace vistrel {

// The desktop's say over a file the user chose: access to it, and coordination with other
// programs writing it. Linux has neither, so the system form grants nothing to end and runs
// every write at once; tests put their own steps here.
struct ProjectFileAccess {
    // Whether access to the item was started and must be ended.
    std::function<bool(const QUrl&)> startAccessing;
    std::function<void(const QUrl&)> stopAccessing;
    // Runs the writer for the item, which may be given another URL; false when it never ran.
    std::function<bool(const QUrl&, const std::function<void(const QUrl&)>& writer)>
        coordinateReplacing;

    static ProjectFileAccess system() {
        return {[](const QUrl&) { return false; }, [](const QUrl&) {},
                [](const QUrl& url, const std::function<void(const QUrl&)>& writer) {
                    writer(url);
                    return true;
                }};
    }
};

} // namespace vistrel
