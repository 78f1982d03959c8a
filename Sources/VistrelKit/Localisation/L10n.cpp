#include "VistrelKit/Localisation/L10n.h"

#include "VistrelKit/Localisation/Localizer.h"

namespace vistrel {

QString L10n::render(Key key, const QStringList& values) {
    return Localizer::shared().render(key, values);
}

QString L10n::templateText(Key key, const std::optional<QString>& language) {
    const Localizer& localizer = Localizer::shared();
    return language ? localizer.text(key, *language) : localizer.text(key);
}

QString L10n::language() {
    return Localizer::shared().language();
}

QUrl L10n::resourceBundleURL() {
    return QUrl::fromLocalFile(Localizer::shared().bundle().path());
}

} // namespace vistrel
