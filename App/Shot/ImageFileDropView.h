#pragma once

#include <QPointF>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <optional>

class QMimeData;
class QPainter;

namespace vistrel {

// A view that accepts one dropped PNG, JPEG or TIFF file and hands it on: its URL, the drop
// point (screen points, y up) and the window. It outlines itself in the accent colour while an
// acceptable drag hovers. Drag-outs of shot windows are never accepted, nor anything at all
// while no callback is set.
class ImageFileDropView : public QWidget {
    Q_OBJECT

public:
    using Drop = std::function<void(const QUrl& file, QPointF point, QWidget* window)>;

    // Marks the drag-outs of shot windows, which their own windows refuse.
    static const QString shotDragFormat;

    explicit ImageFileDropView(QWidget* parent = nullptr);

    // The acceptable image file the drag offers: exactly one local file named .png, .jpg,
    // .jpeg, .tif or .tiff (its content is the opener's concern).
    static std::optional<QUrl> imageURL(const QMimeData* data);

    void setOnImageFileDrop(Drop drop) { m_onImageFileDrop = std::move(drop); }
    bool isDropHighlighted() const { return m_highlighted; }

protected:
    virtual void highlightDrop(bool on);
    // Strokes the accent border while highlighted; subclasses call it last in their painting.
    void paintDropHighlight(QPainter& painter) const;

    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    bool accepts(const QMimeData* data) const;

    Drop m_onImageFileDrop;
    bool m_highlighted = false;
};

} // namespace vistrel
