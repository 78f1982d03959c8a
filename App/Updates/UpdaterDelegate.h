#pragma once

#include "App/Updates/UpdateUserDriver.h"

namespace vistrel {

// The application's answers to the updater and to its standard windows.
class UpdaterDelegate {
public:
    virtual ~UpdaterDelegate() = default;

    // Whether an update found by a scheduled check may wait, as a quiet reminder, until the
    // user asks for it.
    virtual bool supportsGentleScheduledUpdateReminders() const = 0;
    // Whether the standard windows show an update a scheduled check found right away.
    virtual bool
    standardUserDriverShouldHandleShowingScheduledUpdate(const UpdateItem& item,
                                                         bool immediateFocus) const = 0;
    virtual void standardUserDriverWillHandleShowingUpdate(bool handleShowingUpdate,
                                                           const UpdateItem& item,
                                                           UpdateState state) = 0;
    virtual void standardUserDriverDidReceiveUserAttention(const UpdateItem& item) = 0;
    virtual void standardUserDriverWillFinishUpdateSession() = 0;
};

} // namespace vistrel
