#include "App/Editor/Window/EditorSourceViewport.h"

#include "App/Editor/Canvas/EditorCanvas.h"
#include "VistrelKit/Runtime/Cancellation.h"

#include <QScrollArea>
#include <QWidget>

namespace vistrel {

namespace {

constexpr double margin = 32; // view points around the visible area
constexpr double scaleTolerance = 0.0001;

SourceViewport cut(const EditorSourceViewport::Request& request) {
    auto viewport = SourceViewports::sourceViewport(*request.asset, request.rect, request.scale);
    if (!viewport)
        throw std::runtime_error(errorDescription(viewport.error()).toStdString());
    return std::move(*viewport);
}

bool contains(const PixelRect& outer, const PixelRect& inner) {
    return inner.x >= outer.x && inner.y >= outer.y &&
           inner.x + inner.width <= outer.x + outer.width &&
           inner.y + inner.height <= outer.y + outer.height;
}

} // namespace

EditorSourceViewport::EditorSourceViewport(EditorCanvas& canvas, QWidget& window,
                                           std::function<void(const QString&)> showError)
    : m_canvas(canvas)
    , m_window(&window)
    , m_showError(std::move(showError))
    , m_preparation(&cut) {
    m_preparation.setOnResult([this](const Request&, const auto& result) { delivered(result); });
}

void EditorSourceViewport::update() {
    const DocumentSession& session = m_canvas.session();
    if (session.document().content) {
        clear(); // compositions are drawn whole
        return;
    }
    if (!m_window || !m_window->isVisible())
        return;
    const double zoom = m_canvas.zoom();
    if (zoom <= 0)
        return;
    const ImageAsset::Pointer& asset = session.asset();
    const PixelSize size = asset->pixelSize();
    if (size.width <= 0 || size.height <= 0)
        return;
    const double wanted = SourceViewports::editorSourceScale(zoom, m_window->devicePixelRatioF());
    const QImage& preview = asset->preview();
    const double previewScale = std::min(double(preview.width()) / double(size.width),
                                         double(preview.height()) / double(size.height));
    if (wanted <= previewScale) {
        if (m_preparation.isPreparing())
            m_preparation.cancel();
        if (m_shown)
            show(std::nullopt);
        return;
    }
    const QRectF visibleView = m_canvas.visibleRegion().boundingRect();
    const QRectF visible =
        m_canvas.sourceRect(visibleView).intersected(QRectF(0, 0, size.width, size.height));
    const PixelRect covered{visible.x(), visible.y(), visible.width(), visible.height()};
    if (m_shown && contains(m_shown->sourceRect, covered) &&
        std::abs(m_shown->scale - wanted) < scaleTolerance) {
        // The viewport shown still serves; an older request must not replace it.
        if (m_preparation.isPreparing())
            m_preparation.cancel();
        return;
    }
    const QRectF grown =
        m_canvas.sourceRect(visibleView.adjusted(-margin, -margin, margin, margin));
    const std::optional<PixelRect> rect =
        PixelRect{grown.x(), grown.y(), grown.width(), grown.height()}.integralClamped(size);
    if (!rect) {
        m_preparation.cancel();
        return;
    }
    m_preparation.request(Request{asset, *rect, wanted});
}

void EditorSourceViewport::clear() {
    m_preparation.cancel();
    show(std::nullopt);
}

void EditorSourceViewport::show(std::optional<SourceViewport> viewport) {
    m_shown = viewport;
    m_canvas.setSourceViewport(
        viewport ? std::optional<EditorCanvas::SourceViewport>(
                       EditorCanvas::SourceViewport{viewport->image, viewport->sourceRect})
                 : std::nullopt);
    m_canvas.update();
}

void EditorSourceViewport::delivered(
    const LatestImagePreparation<Request, SourceViewport>::PreparationResult& result) {
    if (!m_window || !m_window->isVisible())
        return;
    if (result) {
        show(*result);
        return;
    }
    try {
        std::rethrow_exception(result.error());
    } catch (const CancellationError&) {
    } catch (const std::exception& error) {
        if (m_window->isActiveWindow() && m_showError)
            m_showError(QString::fromStdString(error.what()));
    }
}

} // namespace vistrel
