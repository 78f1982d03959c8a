#pragma once

#include <QComboBox>

namespace vistrel {

// The pop-up menu of option lists; reachable with Tab while enabled. With `iconOnly` the
// button face shows the selected item's picture without its title.
class KeyboardPopUpButton : public QComboBox {
    Q_OBJECT

public:
    explicit KeyboardPopUpButton(QWidget* parent = nullptr);

    bool isIconOnly() const { return m_iconOnly; }
    // Whether a choice reaches an action: something listens to `activated`.
    bool hasAction() const;
    void setIconOnly(bool iconOnly);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_iconOnly = false;
};

} // namespace vistrel
