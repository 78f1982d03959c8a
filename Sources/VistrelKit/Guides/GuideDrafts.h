#pragma once

#include <QString>
#include <QUuid>

namespace vistrel {

// The drafts of open guides: one package per guide in the guides folder, named by its id.
namespace GuideDrafts {

// "<ID>.captureguide", the id in upper case.
QString fileName(const QUuid& guideID);

// Whether a package read from `packagePath` is the draft of the guide `guideID` and so keeps
// its identity. Only the draft's own file does: any other package (a copy in the guides
// folder, an export, a package from elsewhere) becomes a new guide, so that reading an older
// copy never overwrites the newer draft of the same guide.
bool keepsIdentity(const QString& packagePath, const QString& guidesRoot, const QUuid& guideID);

} // namespace GuideDrafts

} // namespace vistrel
