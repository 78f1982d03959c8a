#include "VistrelKit/Guides/GuideSnapshot.h"

namespace vistrel {

const QString& errorDescription(const GuideWorkFailure& failure) {
    return std::visit([](auto kind) -> const QString& { return errorDescription(kind); }, failure);
}

GuideSnapshot::GuideSnapshot(GuideDocument document, GuideResources resources)
    : m_document(std::move(document))
    , m_resources(std::move(resources)) {
}

Result<GuideSnapshot, GuideWorkFailure> GuideSnapshot::make(const GuideDocument& document,
                                                            GuideResources resources) {
    auto validated = document.validated();
    if (!validated)
        return failure(GuideWorkFailure(validated.error()));
    const Failure<GuideWorkFailure> refused{GuideFailure::invalid};
    if (resources.size() > maximumResources)
        return refused;
    for (const GuideStep& step : document.steps) {
        if (!resources.contains(step.resourceID))
            return refused;
    }
    for (const RenderSnapshot& image : std::as_const(resources)) {
        if (const auto shot = image.document().validated(); !shot)
            return failure(
                std::visit([](auto kind) { return GuideWorkFailure(kind); }, shot.error()));
        if (const auto assets = image.validateAssets(); !assets)
            return failure(GuideWorkFailure(assets.error()));
    }
    return GuideSnapshot(std::move(validated).value(), std::move(resources));
}

} // namespace vistrel
