#include "App/Guides/GuideContentType.h"

#include "VistrelKit/Guides/GuidePackage.h"

namespace vistrel {

const GuideContentType& GuideContentType::vistrelGuide() {
    static const GuideContentType type{QStringLiteral("app.ombrix.guide"),
                                       QStringLiteral("application/x-vistrel-guide")};
    return type;
}

const GuideContentType& GuideContentType::legacyVistrelGuide() {
    static const GuideContentType type{QStringLiteral("com.brennick.vistrel.guide"),
                                       QStringLiteral("application/x-vistrel-legacy-guide")};
    return type;
}

QString GuideContentType::dialogFilter() {
    return QStringLiteral("Guides (*.%1)").arg(GuidePackage::fileExtension);
}

} // namespace vistrel
