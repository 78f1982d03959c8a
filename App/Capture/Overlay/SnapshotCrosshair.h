#pragma once

#include <QWidget>

namespace vistrel {

// The plus sign that interface snapshots put where their simulated pointer is: 20 by 20
// points, white under black so it reads on any image.
class SnapshotCrosshair : public QWidget {
    Q_OBJECT

public:
    explicit SnapshotCrosshair(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace vistrel
