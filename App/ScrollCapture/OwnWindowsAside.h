#pragma once

#include <QPointer>
#include <QRect>
#include <QWidget>

#include <vector>

namespace vistrel {

// X11 grabs whatever is on screen, our own windows too: the shot windows and pins over a
// scrolling capture's region are unmapped while it runs and mapped again at its end.
class OwnWindowsAside {
public:
    OwnWindowsAside() = default;
    OwnWindowsAside(const OwnWindowsAside&) = delete;
    OwnWindowsAside& operator=(const OwnWindowsAside&) = delete;
    ~OwnWindowsAside() { restore(); }

    // Unmaps every visible top-level window of ours that overlaps `region` (Qt's global
    // coordinates), `except` excepted, and waits until the server has done so.
    void putAside(const QRect& region, const QWidget* except);
    // Maps them again, without activating any, and forgets them.
    void restore();

private:
    std::vector<QPointer<QWidget>> m_hidden;
};

} // namespace vistrel
