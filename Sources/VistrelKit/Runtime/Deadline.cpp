#include "VistrelKit/Runtime/Deadline.h"

namespace vistrel {

const char* TimeoutError::what() const noexcept {
    return "the deadline passed";
}

} // namespace vistrel
