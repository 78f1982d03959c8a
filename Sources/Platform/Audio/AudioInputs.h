#pragma once

namespace vistrel::AudioInputs {

// Whether the system has a sound input to record from: any capture device of the kernel's
// sound cards.
bool exist();

} // namespace vistrel::AudioInputs
