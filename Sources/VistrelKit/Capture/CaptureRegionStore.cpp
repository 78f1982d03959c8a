#include "VistrelKit/Capture/CaptureRegionStore.h"

#include "VistrelKit/Foundation/UserDefaults.h"

namespace vistrel {

namespace {
const QString rememberKey = QStringLiteral("captureRememberRegion");
const QString regionKey = QStringLiteral("captureConfirmedRegion.v1");
} // namespace

CaptureRegionStore CaptureRegionStore::production(UserDefaults& defaults,
                                                  std::function<bool()> isHidden) {
    CaptureRegionStore store;
    store.enabled = [&defaults, isHidden = std::move(isHidden)] {
        return !(isHidden && isHidden()) && defaults.boolValue(rememberKey).value_or(false);
    };
    store.load = [&defaults] { return defaults.data(regionKey); };
    store.save = [&defaults](const std::optional<QByteArray>& data) {
        if (data)
            (void)defaults.set(regionKey, UserDefaultsValue(*data));
        else
            (void)defaults.remove(regionKey);
    };
    return store;
}

void CaptureRegionStore::setEnabledByUser(UserDefaults& defaults, bool enabled) {
    (void)defaults.set(rememberKey, UserDefaultsValue(enabled));
    if (!enabled)
        (void)defaults.remove(regionKey);
}

} // namespace vistrel
