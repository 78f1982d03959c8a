#pragma once

#include "App/Kit/Controls/ChromeButton.h"
#include "VistrelKit/Values/InkColor.h"

namespace vistrel {

// A chrome button showing an ink as a small square swatch: the editor's custom-colour button
// and the slots of the saved palette.
class CurrentInkButton : public ChromeButton {
    Q_OBJECT

public:
    using ChromeButton::ChromeButton;

    InkColor ink() const { return m_ink; }
    void setInk(const InkColor& ink);

    // The swatch: 20 × 20, centred, corner radius 3.
    QRectF swatchRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    InkColor m_ink = InkColor::redInk;
};

} // namespace vistrel
