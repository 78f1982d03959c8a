#pragma once

#include <QString>
#include <QUrl>

#include <functional>
#include <map>
#include <memory>

namespace vistrel {

// Counted handles on one location the user picked in a file dialog: the window that asked holds
// the first handle and every write in flight another; the grant ends once, when the last handle
// ends, on the URL exactly as it was given. A handle dropped without release() ends itself on
// the main thread. Neither making nor retaining a handle starts anything. Main thread only.
class SaveLocationAccess {
public:
    using Stop = std::function<void(const QUrl&)>;

    // No stop operation means the location needs nothing when its grant ends.
    explicit SaveLocationAccess(QUrl implicitlyGrantedURL, Stop release = {});
    ~SaveLocationAccess();
    SaveLocationAccess(const SaveLocationAccess&) = delete;
    SaveLocationAccess& operator=(const SaveLocationAccess&) = delete;

    const QUrl& url() const { return m_url; }
    // A further handle on the same grant, or none once this handle has ended.
    std::unique_ptr<SaveLocationAccess> retain() const;
    // Ends this handle; a second call does nothing.
    void release();

    // Its own checks over fixture grants whose ends are only recorded: check name to pass.
    // Main thread only.
    static std::map<QString, bool> runFunctionalChecks();

private:
    struct Owner;
    SaveLocationAccess(std::shared_ptr<Owner> owner, QUrl url);
    static void end(const std::shared_ptr<Owner>& owner);

    QUrl m_url;
    std::shared_ptr<Owner> m_owner;
};

} // namespace vistrel
