#pragma once

#include "VistrelKit/Document/LatestImagePreparation.h"
#include "VistrelKit/Editing/MarkupPreviewNeed.h"
#include "VistrelKit/Rendering/MarkupRenderResources.h"
#include "VistrelKit/Runtime/Task.h"
#include "VistrelKit/Values/DocumentAssets.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace vistrel {

// Prepares the canvas's preview resources in the background, newest request first: a request
// whose need equals the last one's starts nothing, a newer one cancels the running work, and
// the last good result is offered for reuse. Main thread only.
class MarkupPreviewPreparation {
public:
    using Resources = std::shared_ptr<const MarkupRenderResources>;
    // Runs on a pool thread; may throw (a failed preparation) and check its cancellation.
    // prepareResources() is the renderer's.
    using Prepare = std::function<Resources(
        const ImageAsset::Pointer& asset, const std::vector<Annotation>& annotations,
        const DocumentAssets& assets, const Resources& reusing)>;

    static Resources prepareResources(const ImageAsset::Pointer& asset,
                                      const std::vector<Annotation>& annotations,
                                      const DocumentAssets& assets, const Resources& reusing);

    explicit MarkupPreviewPreparation(Prepare prepare = prepareResources);

    void update(const ImageAsset::Pointer& asset, const std::vector<Annotation>& annotations,
                const DocumentAssets& assets);
    // Forgets everything prepared or pending; what runs is dropped when it ends.
    void release();

    const Resources& resources() const { return m_resources; }
    bool failed() const { return m_failed; }
    bool isPreparing() const;
    std::int64_t requestCount() const { return m_requestCount; }

    // Called when a preparation of the newest request has ended.
    void setOnChange(std::function<void()> onChange) { m_onChange = std::move(onChange); }

    // Whether the resources of the request newest at the call are ready and did not fail.
    Task<bool> waitUntilReady();

private:
    struct Request {
        std::uint64_t ticket = 0;
        ImageAsset::Pointer asset;
        std::vector<Annotation> annotations;
        DocumentAssets assets;
        Resources reusing;

        bool operator==(const Request& other) const { return ticket == other.ticket; }
    };

    void delivered(const Request& request,
                   const LatestImagePreparation<Request, Resources>::PreparationResult& result);

    LatestImagePreparation<Request, Resources> m_latest;
    std::optional<MarkupPreviewNeed> m_need;
    std::uint64_t m_generation = 0;
    std::int64_t m_requestCount = 0;
    Resources m_resources;
    Resources m_reusable;
    bool m_failed = false;
    std::function<void()> m_onChange;
};

} // namespace vistrel
