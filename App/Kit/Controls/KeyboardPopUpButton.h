#pragma once

#include <QComboBox>

namespace vistrel {

// The pop-up menu of option lists; reachable with Tab while enabled.
class KeyboardPopUpButton : public QComboBox {
    Q_OBJECT

public:
    explicit KeyboardPopUpButton(QWidget* parent = nullptr)
        : QComboBox(parent) {
        setFocusPolicy(Qt::StrongFocus);
    }
};

} // namespace vistrel
