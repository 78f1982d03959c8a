#pragma once

#include "VistrelKit/Document/DocumentReferences.h"
#include "VistrelKit/Document/DocumentSession.h"
#include "VistrelKit/Document/ShotDocument.h"
#include "VistrelKit/Library/ImportedProject.h"
#include "VistrelKit/Recognition/StoredText.h"
#include "VistrelKit/Runtime/Task.h"

#include <QString>
#include <QUuid>

#include <memory>
#include <optional>

namespace vistrel {

// What project file work needs of the shot workspace: its holds, its store and its windows.
// Main thread only; store failures are thrown as OutputError with the text to show.
class ProjectWorkspace {
public:
    virtual ~ProjectWorkspace() = default;

    virtual DocumentReferences& references() = 0;
    // Stores an imported shot, and its text, as a new document of the library.
    virtual Task<void> acceptProject(ImportedProject project) = 0;
    virtual Task<std::optional<StoredText>> storedText(QUuid id) = 0;
    virtual Task<ShotDocument> storedDocument(QUuid id) = 0;

    // Opens an imported, already stored shot, shown and active; the hold becomes the window's.
    virtual void presentImported(std::shared_ptr<DocumentSession> session,
                                 std::shared_ptr<DocumentReference> hold) = 0;
    virtual bool isShotOpen(const QUuid& id) const = 0;
    // Tells the library's observers that a document arrived.
    virtual void announceLibraryChange() = 0;
    virtual void reportOutputFailure(const QString& message) = 0;
};

} // namespace vistrel
