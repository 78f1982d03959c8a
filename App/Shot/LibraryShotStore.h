#pragma once

#include "App/Shot/ShotServices.h"

#include <cstdint>
#include <memory>

namespace vistrel {

class DocumentStore;

// The shots' store over the image library on disk: every failure becomes an OutputError with
// the text the user sees.
class LibraryShotStore final : public ShotStore {
public:
    explicit LibraryShotStore(std::shared_ptr<DocumentStore> store);

    Task<void> checkpoint(RenderSnapshot snapshot) override;
    Task<RenderSnapshot> loadSnapshot(QUuid id) override;
    Task<void> maintain(QSet<QUuid> protectedIDs, std::optional<int> days,
                        qint64 limitBytes) override;
    Task<void> moveTrashToFinder(QSet<QUuid> protectedIDs) override;
    DocumentReferenceStore referenceStore() override;
    // "Styles" beside the library's root.
    std::optional<QString> presetFolder() const override;

    const std::shared_ptr<DocumentStore>& library() const { return m_store; }

private:
    void noteUnreadable(std::int64_t count);

    std::shared_ptr<DocumentStore> m_store;
    bool m_debrisCleared = false;
    // Library entries the last storage pass could not read.
    std::int64_t m_unreadableItems = 0;
};

} // namespace vistrel
