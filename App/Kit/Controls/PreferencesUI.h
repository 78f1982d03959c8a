#pragma once

#include <QList>
#include <QString>

#include <optional>

class QWidget;

namespace vistrel {

// The builders every preference screen lays out with, so that the settings, set-up and
// shortcut screens share one spacing, one type and one card. Texts come in localised.
namespace PreferencesUI {

// A vertical stack of `views`, each spanning the column's full width.
QWidget* column(const QList<QWidget*>& views, int spacing);
// A rounded, outlined panel around a column of `views` (spacing 0), `padding` from every edge.
QWidget* card(const QList<QWidget*>& views, int padding);
// A title, and an optional subtitle under it, on the leading side and `control` on the
// trailing side, at least 48 points high: the text wraps, the control keeps its width.
QWidget* row(const QString& title, QWidget* control,
             const std::optional<QString>& subtitle = std::nullopt);

// The least height of a row.
constexpr int rowMinimumHeight = 48;

} // namespace PreferencesUI

} // namespace vistrel
