#pragma once

#include <QList>
#include <QString>

#include <optional>

class QCheckBox;
class QWidget;

namespace vistrel {

class ChromeLabel;

// The pieces every settings tab is laid out with, over the preference builders.
namespace SettingsLayout {

// A row titled with the check box's own title and a bare check box on its trailing side; the
// title stays the box's accessible name.
QWidget* checkBoxRow(QCheckBox* box, const std::optional<QString>& subtitle = std::nullopt);
// A card of `views` with a hairline between each two.
QWidget* card(const QList<QWidget*>& views);
// A control at the leading edge of a column, at its own width.
QWidget* leading(QWidget* control);
// Secondary text of 11 points that wraps.
ChromeLabel* note(const QString& text);

} // namespace SettingsLayout

} // namespace vistrel
