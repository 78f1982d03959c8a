#pragma once

#include "App/Kit/Motion/LayerAnimation.h"

#include <QSizeF>
#include <QString>
#include <QTransform>

class QWidget;

namespace vistrel {

class WidgetLayer;

// The press and confirmation motion of the kit's buttons and the test for pointer events.
namespace InterfaceMotion {

inline const QString pressKey = QStringLiteral("controlPress");
inline const QString arrivalKey = QStringLiteral("utilityArrival");

// The release, confirmation and arrival spring: mass 1, stiffness 520, damping 27, 0.3 s.
LayerTiming springTiming();

// A left-button press, release or drag is being handled.
bool isPointerEvent();

// The layer a kit widget owns, or none for any other widget.
WidgetLayer* layerOf(const QWidget* view);

// The shrink of a pressed control: 4.5 % of its size, but at most 3 points on its larger side.
double pressDepth(QSizeF size);
// A scale by `scale` about the centre of a widget of `size`.
QTransform scaleAboutCentre(QSizeF size, double scale);

// Moves the view's layer to its pressed or resting state, animated where allowed.
void press(QWidget* view, bool down, bool animated);
// Pops the view from 88 % of its size back to rest.
void confirm(QWidget* view);

} // namespace InterfaceMotion

} // namespace vistrel
