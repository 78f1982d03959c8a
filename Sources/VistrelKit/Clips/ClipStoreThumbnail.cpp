// The store's thumbnail of one clip, made while a lease keeps its movie in place.

#include "VistrelKit/Clips/ClipStore.h"

#include "VistrelKit/Clips/ClipFrameImages.h"
#include "VistrelKit/Runtime/Cancellation.h"

#include <algorithm>
#include <cmath>
#include <exception>

namespace vistrel {

namespace {

constexpr int thumbnailWidth = 152;
constexpr int thumbnailHeight = 108;

// The frame shown at `time`, upright and scaled down to fit the thumbnail's box.
Result<QImage, ClipMediaError> thumbnailFrame(const QString& movie, ClipTime time) {
    VISTREL_TRY(std::vector<QImage> images,
                ClipFrameImages::upright(movie, {time}, {thumbnailWidth, thumbnailHeight}));
    return std::move(images.front());
}

Task<Result<QImage, ClipMediaError>> decodedThumbnail(QString movie, ClipTime time) {
    co_await resumeOn(ThreadPool::shared());
    checkCancellation();
    auto image = thumbnailFrame(movie, time);
    checkCancellation();
    co_return image;
}

} // namespace

Task<Result<QImage, ClipWorkError>> ClipStore::thumbnail(ClipDocument document) {
    co_await resumeOn(m_executor);
    checkCancellation();
    if (auto valid = document.validated(); !valid)
        co_return failure(valid.error());
    if (auto stored = storedMetadataNow(document.id); !stored)
        co_return failure(clipWorkError(stored.error()));
    const QString movie = sourceURL(document.id).toLocalFile();
    ClipLease held = lease(document.id);
    std::exception_ptr thrown;
    std::optional<Result<QImage, ClipMediaError>> image;
    try {
        checkCancellation();
        image = co_await decodedThumbnail(movie, document.range.start);
    } catch (...) {
        thrown = std::current_exception();
    }
    co_await held.finish();
    if (thrown)
        std::rethrow_exception(thrown);
    if (!*image)
        co_return failure(clipWorkError(image->error()));
    co_return **std::move(image);
}

} // namespace vistrel
