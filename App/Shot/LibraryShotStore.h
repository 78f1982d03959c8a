#pragma once

#include "App/Shot/ShotServices.h"

#include "VistrelKit/Library/LibraryMaintenance.h"

#include <QString>

#include <cstdint>
#include <memory>

namespace vistrel {

class ClipStore;
class DocumentStore;

// The shots' store over the image library on disk, with the clip library beside it: storage
// passes keep shots and clips under one limit, the staged recordings counted too. Every failure
// becomes an OutputError with the text the user sees.
class LibraryShotStore final : public ShotStore {
public:
    // `clips` may be absent (its folder could not be made): passes then cover the shots alone.
    LibraryShotStore(std::shared_ptr<DocumentStore> store, std::shared_ptr<ClipStore> clips = {},
                     QString stagingFolder = {});

    Task<void> checkpoint(RenderSnapshot snapshot) override;
    Task<RenderSnapshot> loadSnapshot(QUuid id) override;
    Task<StorageReport> maintain(QSet<QUuid> protectedIDs, std::optional<int> days,
                                 qint64 limitBytes) override;
    Task<StorageReport> moveTrashToFinder(QSet<QUuid> protectedIDs) override;
    DocumentReferenceStore referenceStore() override;
    Task<void> acceptProject(ImportedProject project) override;
    Task<ShotDocument> metadata(QUuid id) override;
    Task<QSet<QUuid>> storedIDs() override;
    Task<DocumentStore::StoreResult<std::optional<StoredText>>> storedText(QUuid id) override;
    Task<DocumentStore::StoreResult<StoredText>> saveText(DocumentStore::TextSave save) override;
    // "Styles" beside the library's root.
    std::optional<QString> presetFolder() const override;

    const std::shared_ptr<DocumentStore>& library() const { return m_store; }
    // The clip library, which recordings are adopted into.
    const std::shared_ptr<ClipStore>& clips() const { return m_clips; }

private:
    // What a process killed midway left in either library, cleared once per launch.
    Task<void> recoverOnce();
    // A library-wide run over both stores, the staged recordings counted.
    LibraryMaintenance::Run libraryRun(QSet<QUuid> protectedIDs) const;
    void noteUnreadable(std::int64_t count);

    std::shared_ptr<DocumentStore> m_store;
    std::shared_ptr<ClipStore> m_clips;
    QString m_stagingFolder;
    bool m_recovered = false;
    // Library entries the last storage pass could not read.
    std::int64_t m_unreadableItems = 0;
};

} // namespace vistrel
