// The inputs of the composition window: loading new lists in the background, the file choice,
// ready-made inputs, reordering and removing, the row thumbnails and dragged rows.

#include "App/Output/Composition/ImageCompositionController.h"

#include "App/Output/Composition/CompositionInputModel.h"
#include "App/Output/Composition/CompositionWindow.h"
#include "VistrelKit/ImageOutput/ImageCompositionLayout.h"
#include "VistrelKit/ImageOutput/OutputError.h"
#include "VistrelKit/ImageOutput/RenderCacheSource.h"
#include "VistrelKit/Runtime/ThreadPool.h"

#include <QBuffer>
#include <QImageReader>
#include <QListView>

namespace vistrel {

namespace {

constexpr int thumbnailDimension = 128;

QImage thumbnailOf(const DocumentAsset& asset) {
    QBuffer buffer;
    buffer.setData(asset.pngData());
    QImageReader reader(&buffer, "png");
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    if (size.isValid() && std::max(size.width(), size.height()) > thumbnailDimension)
        reader.setScaledSize(
            size.scaled(thumbnailDimension, thumbnailDimension, Qt::KeepAspectRatio));
    return reader.read();
}

} // namespace

bool ImageCompositionController::ThumbRequest::operator==(const ThumbRequest& other) const {
    return ImageCompositionInputs::references(inputs) ==
           ImageCompositionInputs::references(other.inputs);
}

void ImageCompositionController::loadSnapshots(std::vector<RenderSnapshot> snapshots,
                                               bool presentUI) {
    if (snapshots.empty() || snapshots.size() > ImageCompositionInputs::maximumCount) {
        report(errorDescription(DocumentFailure::invalid));
        return;
    }
    load(presentUI,
         [snapshots = std::move(snapshots)] {
             return ImageCompositionInputs::collect(snapshots,
                                                    ImageCompositionInputs::fromSnapshot);
         },
         {});
}

void ImageCompositionController::chooseFiles() {
    if (m_finalizing || m_loading)
        return;
    show(true);
    QPointer<ImageCompositionController> self(this);
    m_services.chooseFiles(m_window, [self](QList<QUrl> urls) {
        if (self && !urls.isEmpty())
            self->loadFiles(urls);
    });
}

void ImageCompositionController::loadFiles(const QList<QUrl>& urls) {
    std::vector<QString> paths;
    for (const QUrl& url : urls)
        paths.push_back(url.toLocalFile());
    const Inputs present = m_inputs;
    load(
        true,
        [paths, present]() -> Result<Inputs, RenderFailure> {
            const std::size_t total = present.size() + paths.size();
            if (total < ImageCompositionLayout::minimumInputs ||
                total > ImageCompositionInputs::maximumCount)
                return failure(DocumentFailure::invalid);
            auto added = ImageCompositionInputs::collect(paths, ImageCompositionInputs::fromFile);
            if (!added)
                return failure(added.error());
            Inputs all = present;
            all.insert(all.end(), added->begin(), added->end());
            return all;
        },
        present);
}

Result<void, RenderFailure> ImageCompositionController::setInputs(Inputs inputs, bool presentUI) {
    if (m_finalizing || m_loading)
        return failure(DocumentFailure::invalid);
    if (const auto valid = ImageCompositionInputs::checkList(inputs); !valid)
        return failure(valid.error());
    m_epoch = QUuid::createUuid();
    auto collected = ImageCompositionInputs::collect(
        inputs, [](const Input& input) -> Result<Input, RenderFailure> { return input; });
    if (!collected)
        return failure(collected.error());
    m_inputs = std::move(collected).value();
    m_lastRequest.reset();
    reloadList();
    show(presentUI);
    request(false);
    return {};
}

// Gathers a new list in the background. A failed file choice puts back the inputs that were
// present when it was made (`kept`), so one bad file loses nothing already gathered.
void ImageCompositionController::load(bool presentUI, Loader loader, Inputs kept) {
    if (m_loading || m_finalizing)
        return;
    m_epoch = QUuid::createUuid();
    if (m_preparation)
        m_preparation->cancel();
    clearInputs();
    m_working = true;
    m_loading = m_tasks.spawn(loading(this, m_epoch, std::move(loader), std::move(kept)));
    show(presentUI);
    refresh();
}

Task<void> ImageCompositionController::loading(QPointer<ImageCompositionController> self,
                                               QUuid epoch, Loader loader, Inputs kept) {
    if (!self)
        co_return;
    if (self->m_preparation) {
        co_await self->m_preparation->waitUntilIdle();
        co_await resumeOnMainThread();
    }
    if (!self)
        co_return;
    if (self->m_epoch != epoch || isCancelled()) {
        self->m_loading.reset();
        self->refresh();
        co_return;
    }
    co_await resumeOn(ThreadPool::shared());
    Result<Inputs, RenderFailure> result = failure(DocumentFailure::invalid);
    std::exception_ptr thrown;
    try {
        result = loader();
    } catch (...) {
        thrown = std::current_exception();
    }
    co_await resumeOnMainThread();
    if (!self)
        co_return;
    if (!thrown)
        self->loaded(epoch, std::move(result), kept);
    else if (self->m_epoch == epoch && !isCancellation(thrown))
        self->report(errorMessage(thrown));
    if (self->m_epoch == epoch && thrown)
        self->m_working = false;
    self->m_loading.reset();
    self->refresh();
}

void ImageCompositionController::loaded(const QUuid& epoch, Result<Inputs, RenderFailure> result,
                                        const Inputs& kept) {
    if (m_epoch != epoch || isCancelled())
        return;
    if (result) {
        if (const auto valid = ImageCompositionInputs::checkList(*result); !valid)
            result = failure(RenderFailure(valid.error()));
    }
    if (!result) {
        m_working = false;
        if (!kept.empty()) {
            m_inputs = kept;
            m_lastRequest.reset();
            reloadList();
            request(false);
        }
        report(renderError(result.error()).message());
        return;
    }
    m_inputs = std::move(result).value();
    m_lastRequest.reset();
    reloadList();
    m_working = false;
    request(false);
}

void ImageCompositionController::moveInput(int from, int to) {
    const int count = int(m_inputs.size());
    if (m_finalizing || from == to || from < 0 || to < 0 || from >= count || to >= count)
        return;
    Input moved = m_inputs[std::size_t(from)];
    m_inputs.erase(m_inputs.begin() + from);
    m_inputs.insert(m_inputs.begin() + to, std::move(moved));
    reloadList();
    select(to);
    request(false);
}

int ImageCompositionController::selectedRow() const {
    if (!m_window || !m_window->list->selectionModel())
        return -1;
    const QModelIndexList selected = m_window->list->selectionModel()->selectedRows();
    return selected.isEmpty() ? -1 : selected.first().row();
}

void ImageCompositionController::select(int row) {
    if (m_window && m_model)
        m_window->list->setCurrentIndex(m_model->index(row));
}

void ImageCompositionController::moveUp() {
    const int row = selectedRow();
    if (row >= 0)
        moveInput(row, row - 1);
}

void ImageCompositionController::moveDown() {
    const int row = selectedRow();
    if (row >= 0)
        moveInput(row, row + 1);
}

void ImageCompositionController::removeInput() {
    if (m_finalizing || !m_window)
        return;
    const int row = selectedRow();
    if (row < 0 || row >= int(m_inputs.size()))
        return;
    m_inputs.erase(m_inputs.begin() + row);
    reloadList();
    request(false);
}

QString ImageCompositionController::rowToken(int row) const {
    return m_epoch.toString(QUuid::WithoutBraces).toUpper() + u':' + QString::number(row);
}

bool ImageCompositionController::acceptDrop(const QString& token, int row) {
    if (m_finalizing || m_loading)
        return false;
    const QStringList pieces = token.split(u':', Qt::SkipEmptyParts);
    if (pieces.size() != 2 || pieces[0] != m_epoch.toString(QUuid::WithoutBraces).toUpper())
        return false;
    bool ok = false;
    const int from = pieces[1].toInt(&ok);
    const int count = int(m_inputs.size());
    if (!ok || from < 0 || from >= count)
        return false;
    const int to = std::clamp(from < row ? row - 1 : row, 0, count - 1);
    moveInput(from, to);
    return true;
}

void ImageCompositionController::reloadList() {
    if (m_model)
        m_model->reload();
}

void ImageCompositionController::updateThumbnails() {
    QSet<QString> digests;
    for (const Input& input : m_inputs)
        digests.insert(input.asset.reference().digest());
    if (digests == m_thumbnailDigests)
        return;
    m_thumbnailDigests = digests;
    thumbnailPreparation().request(ThumbRequest{m_inputs});
}

int ImageCompositionController::startedThumbnails() const {
    return m_thumbnails ? m_thumbnails->startedCount() : 0;
}

LatestImagePreparation<ImageCompositionController::ThumbRequest, QHash<QString, QImage>>&
ImageCompositionController::thumbnailPreparation() {
    if (!m_thumbnails) {
        m_thumbnails =
            std::make_unique<LatestImagePreparation<ThumbRequest, QHash<QString, QImage>>>(
                [](const ThumbRequest& request) {
                    QHash<QString, QImage> thumbs;
                    for (const Input& input : request.inputs) {
                        checkCancellation();
                        const QString digest = input.asset.reference().digest();
                        if (thumbs.contains(digest))
                            continue;
                        if (QImage thumb = thumbnailOf(input.asset); !thumb.isNull())
                            thumbs.insert(digest, std::move(thumb));
                    }
                    return thumbs;
                });
        QPointer<ImageCompositionController> self(this);
        m_thumbnails->setOnResult([self](const ThumbRequest&, const auto& result) {
            if (!self || !result)
                return;
            self->m_thumbs = *result;
            self->reloadList();
        });
    }
    return *m_thumbnails;
}

} // namespace vistrel
