#pragma once

#include <QIcon>
#include <QString>

namespace vistrel {

class KeyboardPopUpButton;
struct AnnotationStyle;
struct OutputStyle;

// Small pictures beside or instead of the words of a style choice, so a user sees what a
// choice does before picking it.
namespace VisualChoices {

enum class Kind {
    shape,
    fill,
    redaction,
    dash,
    arrow,
    textBackground,
    background,
    layout,
    theme,
    highlight,
    aspect
};

inline constexpr QSize optionSize{44, 26};
inline constexpr QSize frameSize{64, 42};
inline constexpr QSize annotationSize{48, 28};

QString name(Kind kind);

// The picture of option `index` of a list of `kind`, cached for the process per appearance
// ("light" or "dark"), kind and index: the same icon for every later request.
QIcon image(Kind kind, int index);

// Gives every item of the pop-up its picture, by position; `iconOnly` shows the picture alone
// on the button face.
void decorate(KeyboardPopUpButton& popUp, Kind kind, bool iconOnly);

// The picture of an output style: its frame background, padding, corners and shadow around a
// white card. Not cached.
QIcon frame(const OutputStyle& style);

// The picture of a saved annotation style: its kind, colour, width, fill and dash. Not cached.
QIcon annotation(const AnnotationStyle& style);

// The size of the aspect picture of option `index`, in points.
QSizeF aspectSize(int index);

} // namespace VisualChoices

} // namespace vistrel
