// The rendered page of the selected step and the thumbnails of the step list, each prepared off
// the main thread by a latest-wins preparation.

#include "App/Guides/GuideController.h"

#include "App/Output/PreviewImageView.h"

#include "VistrelKit/Guides/GuideRenderer.h"
#include "VistrelKit/Rendering/ImageRenderer.h"
#include "VistrelKit/Runtime/Cancellation.h"

#include <QLabel>

#include <stdexcept>

namespace vistrel {

namespace {

// Carries the text of a failed render across the preparation.
[[noreturn]] void throwDescription(const QString& description) {
    throw std::runtime_error(description.toStdString());
}

QString descriptionOf(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& thrown) {
        return QString::fromUtf8(thrown.what());
    } catch (...) {
        return {};
    }
}

} // namespace

bool GuideController::ThumbnailRequest::operator==(const ThumbnailRequest& other) const {
    if (resources.size() != other.resources.size())
        return false;
    for (auto resource = resources.cbegin(); resource != resources.cend(); ++resource)
        if (!other.resources.contains(resource.key()))
            return false;
    return true;
}

GuideController::Preparation& GuideController::preparation() {
    if (!m_preparation)
        m_preparation = std::make_unique<Preparation>([](const Request& request) {
            auto page = GuideRenderer::page(request.snapshot, request.index);
            if (!page)
                throwDescription(errorDescription(page.error()));
            return std::move(page).value();
        });
    return *m_preparation;
}

GuideController::Thumbnails& GuideController::thumbnailPreparation() {
    if (!m_thumbnails) {
        m_thumbnails = std::make_unique<Thumbnails>([](const ThumbnailRequest& request) {
            QHash<QUuid, QImage> images;
            for (auto resource = request.resources.cbegin(); resource != request.resources.cend();
                 ++resource) {
                checkCancellation();
                auto image = ImageRenderer::preview(resource.value(), thumbnailDimension);
                if (!image)
                    throwDescription({});
                images.insert(resource.key(), std::move(image).value());
            }
            return images;
        });
        QPointer<GuideController> self(this);
        m_thumbnails->setOnResult([self](const ThumbnailRequest&, const auto& result) {
            if (self)
                self->thumbnailsArrived(result);
        });
    }
    return *m_thumbnails;
}

void GuideController::requestPreview(qsizetype index) {
    if (auto snapshot = m_session->snapshot())
        requestPreview(std::move(snapshot).value(), index);
}

void GuideController::requestPreview(GuideSnapshot snapshot, qsizetype index) {
    preparation().request(Request{QUuid::createUuid(), std::move(snapshot), index});
}

void GuideController::requestThumbnails(const GuideSnapshot& snapshot) {
    const auto& resources = snapshot.resources();
    const QSet<QUuid> ids(resources.keyBegin(), resources.keyEnd());
    if (ids == m_thumbnailIDs)
        return;
    m_thumbnailIDs = ids;
    thumbnailPreparation().request(ThumbnailRequest{resources});
}

void GuideController::previewArrived(const Request& request,
                                     const Preparation::PreparationResult& result) {
    if (m_closing)
        return;
    const auto& steps = request.snapshot.document().steps;
    if (request.index < 0 || request.index >= qsizetype(steps.size()) ||
        steps[std::size_t(request.index)].id != m_selectedID)
        return;
    if (result)
        m_preview->setImage(*result);
    else if (!isCancellationError(result.error()))
        showError(descriptionOf(result.error()));
}

void GuideController::thumbnailsArrived(const Thumbnails::PreparationResult& result) {
    if (!result)
        return;
    m_thumbs = *result;
    reloadTable();
}

} // namespace vistrel
