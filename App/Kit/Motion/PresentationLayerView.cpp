#include "App/Kit/Motion/PresentationLayerView.h"

#include <QPainter>

namespace vistrel {

PresentationLayerView::PresentationLayerView(PresentationLayer::Clock clock, QWidget* parent)
    : PresentationLayerView(std::make_unique<PresentationLayer>(QStringLiteral("root")), parent) {
    if (clock)
        m_root->setClock(std::move(clock));
}

PresentationLayerView::PresentationLayerView(std::unique_ptr<PresentationLayer> root,
                                             QWidget* parent)
    : QWidget(parent)
    , m_root(std::move(root)) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    connect(m_root.get(), &PresentationLayer::changed, this, qOverload<>(&QWidget::update));
}

void PresentationLayerView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.translate(0, height());
    painter.scale(1, -1);
    m_root->paint(painter, now());
}

} // namespace vistrel
