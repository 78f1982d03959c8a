#pragma once

#include <QImage>
#include <QWidget>

namespace vistrel {

// Shows one image scaled proportionally, up or down, to fit and centred; nothing without one.
class PreviewImageView final : public QWidget {
    Q_OBJECT

public:
    explicit PreviewImageView(QWidget* parent = nullptr);

    const QImage& image() const { return m_image; }
    void setImage(QImage image);
    void clear() { setImage(QImage()); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_image;
};

} // namespace vistrel
