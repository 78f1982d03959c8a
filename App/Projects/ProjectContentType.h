#pragma once

#include <QString>

namespace vistrel {

// The two types of project packages: the one saved, and the older one still opened. The
// desktop knows both by MIME type (Resources/Desktop/vistrel-project.xml).
struct ProjectContentType {
    QString identifier;
    QString mimeType;

    static const ProjectContentType& vistrelProject();
    static const ProjectContentType& legacyVistrelProject();
    // What the open and save dialogs show as the packages' filter.
    static QString dialogFilter();
};

} // namespace vistrel
