#pragma once

#include <optional>

namespace vistrel {

// The one problem the status menu flags at its top.
struct StatusMenuAttention {
    enum class Kind {
        permission, // the screen-capture permission is missing
        shortcut,   // the capture shortcut needs the user's attention
    };
    Kind kind = Kind::permission;

    // A missing permission wins over a shortcut problem; none when all is well.
    static std::optional<StatusMenuAttention> derive(bool permission, bool shortcutNeedsAttention);

    bool operator==(const StatusMenuAttention&) const = default;
};

} // namespace vistrel
