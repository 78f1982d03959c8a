#include "VistrelKit/ImageOutput/SaveLocationAccess.h"

#include "VistrelKit/Runtime/MainExecutor.h"

#include <cstdint>
#include <limits>

namespace vistrel {

struct SaveLocationAccess::Owner {
    QUrl url;
    Stop stop;
    std::int64_t references = 1;
};

SaveLocationAccess::SaveLocationAccess(QUrl implicitlyGrantedURL, Stop release)
    : m_url(implicitlyGrantedURL)
    , m_owner(std::make_shared<Owner>(Owner{std::move(implicitlyGrantedURL), std::move(release)})) {
}

SaveLocationAccess::SaveLocationAccess(std::shared_ptr<Owner> owner, QUrl url)
    : m_url(std::move(url))
    , m_owner(std::move(owner)) {
}

SaveLocationAccess::~SaveLocationAccess() {
    if (!m_owner)
        return;
    if (isOnMainThread()) {
        end(m_owner);
    } else {
        MainExecutor::shared().post([owner = m_owner] { end(owner); });
    }
}

std::unique_ptr<SaveLocationAccess> SaveLocationAccess::retain() const {
    assertOnMainThread();
    if (!m_owner || m_owner->references < 1 ||
        m_owner->references == std::numeric_limits<std::int64_t>::max())
        return nullptr;
    ++m_owner->references;
    return std::unique_ptr<SaveLocationAccess>(new SaveLocationAccess(m_owner, m_owner->url));
}

void SaveLocationAccess::release() {
    assertOnMainThread();
    if (const std::shared_ptr<Owner> owner = std::exchange(m_owner, nullptr))
        end(owner);
}

void SaveLocationAccess::end(const std::shared_ptr<Owner>& owner) {
    if (owner->references < 1)
        return;
    if (--owner->references == 0 && owner->stop)
        owner->stop(owner->url);
}

} // namespace vistrel
