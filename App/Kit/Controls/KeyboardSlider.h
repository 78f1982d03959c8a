#pragma once

#include <QSlider>

namespace vistrel {

// A horizontal slider reachable with Tab while enabled; arrow keys step it.
class KeyboardSlider : public QSlider {
    Q_OBJECT

public:
    explicit KeyboardSlider(QWidget* parent = nullptr)
        : QSlider(Qt::Horizontal, parent) {
        setFocusPolicy(Qt::StrongFocus);
    }
};

} // namespace vistrel
