#pragma once

#include "App/Kit/Motion/PresentationLayer.h"

#include <QWidget>

#include <memory>

namespace vistrel {

// Shows one layer tree: it repaints what the tree presents at its root's clock whenever the
// tree changes, and its animations run on Qt's animation timer. The tree's space is this
// view's, y up; it never takes the mouse.
class PresentationLayerView : public QWidget {
    Q_OBJECT

public:
    // A plain root named "root" on `clock` (the media time when none is given).
    explicit PresentationLayerView(PresentationLayer::Clock clock = {}, QWidget* parent = nullptr);
    PresentationLayerView(std::unique_ptr<PresentationLayer> root, QWidget* parent);

    PresentationLayer& root() { return *m_root; }
    const PresentationLayer& root() const { return *m_root; }
    double now() const { return m_root->now(); }

    // One frame now, as the animation timer would give it.
    void tick() { m_root->tick(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::unique_ptr<PresentationLayer> m_root;
};

} // namespace vistrel
