#include "App/Projects/ProjectContentType.h"

#include "VistrelKit/Projects/ProjectPackage.h"

namespace vistrel {

const ProjectContentType& ProjectContentType::vistrelProject() {
    static const ProjectContentType type{QStringLiteral("app.ombrix.project"),
                                         QStringLiteral("application/x-vistrel-project")};
    return type;
}

const ProjectContentType& ProjectContentType::legacyVistrelProject() {
    static const ProjectContentType type{QStringLiteral("com.brennick.vistrel.project"),
                                         QStringLiteral("application/x-vistrel-legacy-project")};
    return type;
}

QString ProjectContentType::dialogFilter() {
    return QStringLiteral("Vistrel (*.%1)").arg(ProjectPackage::fileExtension);
}

} // namespace vistrel
