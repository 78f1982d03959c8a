#pragma once

#include <QByteArray>

#include <functional>
#include <optional>

namespace vistrel {

class UserDefaults;

// Where the confirmed region is remembered across launches.
struct CaptureRegionStore {
    // Whether the confirmed region is remembered at all.
    std::function<bool()> enabled;
    std::function<std::optional<QByteArray>()> load;
    // None removes the record.
    std::function<void(const std::optional<QByteArray>&)> save;

    // Over the user's settings: "captureRememberRegion" (off when absent, and always off while
    // `isHidden` says the application runs hidden) and "captureConfirmedRegion.v1".
    static CaptureRegionStore production(UserDefaults& defaults, std::function<bool()> isHidden);
    // The user's switch; turning it off forgets the remembered region at once.
    static void setEnabledByUser(UserDefaults& defaults, bool enabled);
};

} // namespace vistrel
