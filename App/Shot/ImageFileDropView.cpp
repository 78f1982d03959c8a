#include "App/Shot/ImageFileDropView.h"

#include "App/Shot/ShotScreens.h"

#include <QDragEnterEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QPainter>

namespace vistrel {

const QString ImageFileDropView::shotDragFormat = QStringLiteral("application/x-vistrel-shot-drag");

ImageFileDropView::ImageFileDropView(QWidget* parent)
    : QWidget(parent) {
    setAcceptDrops(true);
}

std::optional<QUrl> ImageFileDropView::imageURL(const QMimeData* data) {
    if (!data || !data->hasUrls()) {
        return std::nullopt;
    }
    const QList<QUrl> urls = data->urls();
    if (urls.size() != 1 || !urls.front().isLocalFile()) {
        return std::nullopt;
    }
    const QString suffix = QFileInfo(urls.front().path()).suffix().toLower();
    static const QStringList images{QStringLiteral("png"), QStringLiteral("jpg"),
                                    QStringLiteral("jpeg"), QStringLiteral("tif"),
                                    QStringLiteral("tiff")};
    if (!images.contains(suffix)) {
        return std::nullopt;
    }
    return urls.front();
}

bool ImageFileDropView::accepts(const QMimeData* data) const {
    return m_onImageFileDrop && data && !data->hasFormat(shotDragFormat) && imageURL(data);
}

void ImageFileDropView::highlightDrop(bool on) {
    if (m_highlighted != on) {
        m_highlighted = on;
        update();
    }
}

void ImageFileDropView::paintDropHighlight(QPainter& painter) const {
    if (!m_highlighted) {
        return;
    }
    painter.save();
    painter.setClipping(false);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(palette().color(QPalette::Highlight), 3));
    painter.drawRect(QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5));
    painter.restore();
}

// Entering is the drag's first move.
void ImageFileDropView::dragEnterEvent(QDragEnterEvent* event) {
    dragMoveEvent(event);
}

void ImageFileDropView::dragMoveEvent(QDragMoveEvent* event) {
    const bool acceptable = accepts(event->mimeData());
    highlightDrop(acceptable);
    if (acceptable) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void ImageFileDropView::dragLeaveEvent(QDragLeaveEvent* event) {
    highlightDrop(false);
    event->accept();
}

void ImageFileDropView::dropEvent(QDropEvent* event) {
    highlightDrop(false);
    QWidget* const host = window();
    if (!accepts(event->mimeData()) || !host) {
        event->ignore();
        return;
    }
    const QUrl file = *imageURL(event->mimeData());
    const Point screen = ShotScreens::space().fromQt(mapToGlobal(event->position()));
    event->setDropAction(Qt::CopyAction);
    event->accept();
    m_onImageFileDrop(file, QPointF(screen.x, screen.y), host);
}

} // namespace vistrel
