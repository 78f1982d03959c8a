#pragma once

#include <QList>

class QWidget;

namespace vistrel {

// The building blocks of the settings panels.
namespace PreferencesUI {

// A vertical, leading-aligned stack of `views`; those with an expanding width span it.
QWidget* column(const QList<QWidget*>& views, int spacing);
// An inset card around `content` with `padding` on every side.
QWidget* card(QWidget* content, int padding);

} // namespace PreferencesUI

} // namespace vistrel
