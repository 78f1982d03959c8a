#pragma once

#include "VistrelKit/Document/RenderSnapshot.h"
#include "VistrelKit/Runtime/Task.h"

#include <QByteArray>
#include <memory>

namespace vistrel {

// What output needs of a shot's render cache: the PNG bytes of a snapshot's full rendered
// output, reused while the shot is unchanged. Throws OutputError (or DocumentFailure-based
// errors) when the snapshot cannot be rendered or encoded.
class RenderedPNGSource {
public:
    virtual ~RenderedPNGSource() = default;
    virtual Task<QByteArray> png(RenderSnapshot snapshot) = 0;
    // Drops this owner's cached bytes.
    virtual Task<void> clear() = 0;
};

using RenderedPNGSourcePointer = std::shared_ptr<RenderedPNGSource>;

} // namespace vistrel
