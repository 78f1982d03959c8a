#pragma once

namespace vistrel {

// What the shell needs of the scrolling capture. Main thread only.
class ShellScrollCapture {
public:
    virtual ~ShellScrollCapture() = default;

    // Starting or running.
    virtual bool isBusy() const = 0;
};

} // namespace vistrel
