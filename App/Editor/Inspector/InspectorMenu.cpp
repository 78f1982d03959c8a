#include "App/Editor/Inspector/InspectorMenu.h"

#include "App/Kit/Chrome/Chrome.h"
#include "App/Kit/Pictures/SymbolImage.h"
#include "App/Kit/Pictures/VisualChoices.h"
#include "VistrelKit/Localisation/L10n.h"

namespace vistrel::InspectorMenu {

void decorate(KeyboardPopUpButton& popUp, const QString& title) {
    using Kind = VisualChoices::Kind;
    const std::pair<QString, Kind> previews[] = {
        {L10n::markupShape(), Kind::shape},
        {L10n::markupDash(), Kind::dash},
        {L10n::markupArrowhead(), Kind::arrow},
        {L10n::markupTextBackground(), Kind::textBackground},
        {L10n::outputBackground(), Kind::background},
        {L10n::uiHighlightStyle(), Kind::highlight},
    };
    for (const auto& [name, kind] : previews) {
        if (title == name) {
            VisualChoices::decorate(popUp, kind, false);
            return;
        }
    }
    // Alignment shows symbols rather than drawn previews.
    if (title != L10n::markupAlignment())
        return;
    const char* symbols[] = {"text.alignleft", "text.aligncenter", "text.alignright"};
    for (int index = 0; index < 3 && index < popUp.count(); ++index)
        if (const auto glyph = SymbolImage::named(QString::fromLatin1(symbols[index])))
            popUp.setItemIcon(index, glyph->icon(Chrome::text().resolved()));
}

} // namespace vistrel::InspectorMenu
