#pragma once

// The last PNG output of one shot window. Copy, save and drag ask it for bytes:
//
//     RenderCache cache;                                   // one per shot window
//     const auto bytes = co_await cache.png(snapshot);     // renders and encodes once
//     const auto again = co_await cache.png(snapshot);     // the same bytes, no render
//
// The bytes live in the shared PNGOutputCache under this cache's owner id, keyed by the
// output's RenderedOutputIdentity. An actor: its calls run one at a time, in call order, on its
// own executor; a failed or cancelled call stores nothing and leaves the entry it found.

#include "VistrelKit/Document/RenderSnapshot.h"
#include "VistrelKit/Rendering/ImageRenderer.h"
#include "VistrelKit/Rendering/PNGOutputCache.h"
#include "VistrelKit/Runtime/Result.h"
#include "VistrelKit/Runtime/SerialExecutor.h"
#include "VistrelKit/Runtime/Task.h"

#include <QByteArray>
#include <QImage>
#include <QUuid>

#include <functional>
#include <memory>

namespace vistrel {

class RenderCache {
public:
    // How an output image is made; called on the cache's executor, off the main thread.
    using RenderFunction = std::function<Result<QImage, RenderFailure>(const RenderSnapshot&)>;

    struct Output {
        QImage image;
        QByteArray png;
    };

    explicit RenderCache(std::shared_ptr<PNGOutputCache> storage = PNGOutputCache::shared(),
                         RenderFunction render = defaultRender());
    // Removes this owner's entry from the shared cache. Outlives the calls it started.
    ~RenderCache();
    RenderCache(const RenderCache&) = delete;
    RenderCache& operator=(const RenderCache&) = delete;

    static RenderFunction defaultRender();

    const QUuid& owner() const { return m_owner; }

    // The image, rendered every time, and the PNG bytes, reused while the output is unchanged.
    Task<Result<Output, RenderFailure>> output(RenderSnapshot snapshot);
    // The PNG bytes of the full-size output; nothing is rendered while they are cached.
    Task<Result<QByteArray, RenderFailure>> png(RenderSnapshot snapshot);
    Task<void> clear();

private:
    Result<RenderedOutputIdentity, RenderFailure> identity(const RenderSnapshot& snapshot) const;
    std::optional<QByteArray> cachedPng(const RenderedOutputIdentity& identity) const;
    Result<Output, RenderFailure> compose(const RenderSnapshot& snapshot,
                                          const RenderedOutputIdentity& identity) const;

    const QUuid m_owner = QUuid::createUuid();
    const std::shared_ptr<PNGOutputCache> m_storage;
    const RenderFunction m_render;
    SerialExecutor m_executor;
};

} // namespace vistrel
