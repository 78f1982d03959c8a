#pragma once

#include <QString>

namespace vistrel {

// The two types of guide packages: the one saved, and the older one still opened. The desktop
// knows both by MIME type (Resources/Desktop/vistrel-project.xml).
struct GuideContentType {
    QString identifier;
    QString mimeType;

    static const GuideContentType& vistrelGuide();
    static const GuideContentType& legacyVistrelGuide();
    // What the open and save dialogs show as the packages' filter.
    static QString dialogFilter();
};

} // namespace vistrel
