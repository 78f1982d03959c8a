#pragma once

#include "VistrelKit/Document/ImageAsset.h"
#include "VistrelKit/Document/LatestImagePreparation.h"
#include "VistrelKit/Rendering/SourceViewports.h"

#include <QPointer>

#include <functional>
#include <optional>

class QWidget;

namespace vistrel {

class EditorCanvas;

// The sharp cut-out of the full source that the editor canvas paints over its reduced preview
// once the user zooms in beyond what the preview holds: the visible part plus a margin, scaled
// to the screen, prepared in the background, newest request first. Main thread only.
class EditorSourceViewport {
public:
    // `window` is the editor window (its visibility, key state and backing scale decide);
    // `showError` reports a failed cut while the window is key.
    EditorSourceViewport(EditorCanvas& canvas, QWidget& window,
                         std::function<void(const QString&)> showError);

    // Requests, keeps or drops the viewport for what is visible now.
    void update();
    // Drops the viewport and any work under way (closing, or a composition).
    void clear();

    bool isPreparing() const { return m_preparation.isPreparing(); }
    int startedCount() const { return m_preparation.startedCount(); }
    // The viewport the canvas shows now.
    const std::optional<SourceViewport>& shown() const { return m_shown; }

    struct Request {
        ImageAsset::Pointer asset;
        PixelRect rect;
        double scale = 1;

        bool operator==(const Request& other) const {
            return asset == other.asset && rect == other.rect && scale == other.scale;
        }
    };

private:
    void show(std::optional<SourceViewport> viewport);
    void
    delivered(const LatestImagePreparation<Request, SourceViewport>::PreparationResult& result);

    EditorCanvas& m_canvas;
    QPointer<QWidget> m_window;
    std::function<void(const QString&)> m_showError;
    std::optional<SourceViewport> m_shown;
    LatestImagePreparation<Request, SourceViewport> m_preparation;
};

} // namespace vistrel
