#pragma once

#include "VistrelKit/Clips/ClipDocument.h"
#include "VistrelKit/Document/ShotDocument.h"
#include "VistrelKit/Library/LibraryBulkExports.h"

#include <QHash>
#include <QString>
#include <QUuid>

#include <memory>

namespace vistrel {

class ClipStore;
class DocumentStore;
class RecentWorkspace;

// One bulk export's per-item work: each item is exported only while it is still what the user
// chose. A shot becomes the PNG of its rendered image (rendered and encoded on the computation
// pool, written whole on the file pool), a clip the MP4 of its trimmed range.
class RecentBulkExporter {
public:
    struct Items {
        // The documents as they were selected, by id.
        QHash<QUuid, ShotDocument> shots;
        QHash<QUuid, ClipDocument> clips;
        // Clips whose lease was refused, with the text of the refusal.
        QHash<QUuid, QString> leaseFailures;
    };

    // `clips` and `workspace` may be absent: every clip then fails as unreadable.
    RecentBulkExporter(std::shared_ptr<DocumentStore> shots, std::shared_ptr<ClipStore> clips,
                       std::shared_ptr<RecentWorkspace> workspace, Items items);

    // The runner's per-item export.
    LibraryBulkExports::Export exporter() const;

private:
    struct State;

    static Task<Result<void, QString>> exported(std::shared_ptr<const State> state,
                                                LibraryBulkExportItem item, QString path);
    static Task<Result<void, QString>> exportedShot(std::shared_ptr<const State> state, QUuid id,
                                                    QString path);
    static Task<Result<void, QString>> exportedClip(std::shared_ptr<const State> state, QUuid id,
                                                    QString path);

    std::shared_ptr<const State> m_state;
};

} // namespace vistrel
