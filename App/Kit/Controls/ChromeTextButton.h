#pragma once

#include "App/Kit/Motion/PressFeedbackButton.h"

#include <QColor>

#include <optional>

namespace vistrel {

// The text button of dialogs, panels and rows: a rounded pill with a centred title, optionally
// emphasised (inverted), minimal (no resting fill) or led by a coloured dot.
class ChromeTextButton : public PressFeedbackButton {
    Q_OBJECT

public:
    explicit ChromeTextButton(const QString& title = {}, QWidget* parent = nullptr);

    bool isEmphasized() const { return m_emphasized; }
    void setEmphasized(bool emphasized);
    bool isMinimal() const { return m_minimal; }
    void setMinimal(bool minimal);
    std::optional<QColor> leadingDotColor() const { return m_leadingDotColor; }
    void setLeadingDotColor(std::optional<QColor> color);

    bool isHovering() const { return m_hovering; }
    // The pill's fill alpha in the current state (the fill is `Chrome::text` at it).
    double fillAlpha() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void highlightChanged() override { update(); }

private:
    bool m_emphasized = false;
    bool m_minimal = false;
    std::optional<QColor> m_leadingDotColor;
    bool m_hovering = false;
};

} // namespace vistrel
