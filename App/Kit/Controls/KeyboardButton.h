#pragma once

#include "App/Kit/Motion/PressFeedbackButton.h"

class QStyleOptionButton;

namespace vistrel {

// The push button of dialogs and panels, with press feedback, focusable while enabled.
class KeyboardButton : public PressFeedbackButton {
    Q_OBJECT

public:
    explicit KeyboardButton(const QString& title = {}, QWidget* parent = nullptr);

    // Without a border only the title shows, as for the ink picker's "+".
    bool isBordered() const { return m_bordered; }
    void setBordered(bool bordered);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void highlightChanged() override { update(); }

private:
    void initStyleOption(QStyleOptionButton& option) const;

    bool m_bordered = true;
};

} // namespace vistrel
