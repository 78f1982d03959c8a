#pragma once

#include "VistrelKit/Document/EditState.h"
#include "VistrelKit/Document/ImageAsset.h"
#include "VistrelKit/Document/RenderSnapshot.h"
#include "VistrelKit/Document/ShotDocument.h"
#include "VistrelKit/Values/DocumentAssetReference.h"
#include "VistrelKit/Values/DocumentAssets.h"

#include <QHash>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace vistrel {

// The live editing session of one shot, with a linear undo history of whole edit states: at
// most 100 steps, and at most 128,000,000 bytes of pictures over the current state and every
// kept step (each picture counted once, oldest steps dropped first). Its assets hold exactly
// the pictures those states reference. Belongs to the main thread; other threads get a
// snapshot().
class DocumentSession {
public:
    static constexpr std::size_t maximumUndoSteps = 100;
    static constexpr std::int64_t historyImageBudgetBytes = 128'000'000;

    // Over a document that has passed validation; nothing is checked or reported.
    DocumentSession(ImageAsset::Pointer asset, ShotDocument document, DocumentAssets assets);
    // A fresh document of the asset's size under a new id.
    DocumentSession(ImageAsset::Pointer asset, const QString& title);

    const ImageAsset::Pointer& asset() const { return m_asset; }
    const ShotDocument& document() const { return m_document; }
    const DocumentAssets& assets() const { return m_assets; }

    bool canUndo() const { return !m_past.empty(); }
    bool canRedo() const { return !m_future.empty(); }

    // Makes the edits current as one undo step; `adding` holds pictures they reference that the
    // session may lack. False, changing nothing, when the edits fail validation for the source
    // image or their pictures cannot be resolved; true without a change when they equal the
    // current edits.
    bool commit(const EditState& edits, const DocumentAssets& adding = DocumentAssets::empty());
    // Each does nothing when there is no step, or its pictures cannot be resolved.
    void undo();
    void redo();

    // Trimmed and checked as a library title; false when refused. Not an undo step.
    bool setTitle(const QString& title);
    void setKept(bool kept);

    // Called synchronously after every change is stored.
    void setOnChange(std::function<void()> onChange) { m_onChange = std::move(onChange); }
    const std::function<void()>& onChange() const { return m_onChange; }

    // The current document with just the pictures it references.
    RenderSnapshot snapshot() const;

private:
    // Picture key (content identity or digest) to its byte count.
    using ImageBytes = QHash<QString, std::int64_t>;

    struct HistoryEntry {
        EditState edits;
        ImageBytes images;
        std::vector<DocumentAssetReference> references;
    };
    // Shared, so that a commit copies pointers, never the states of the whole history.
    using Step = std::shared_ptr<const HistoryEntry>;
    using History = std::vector<Step>;

    static ImageBytes imageBytes(const EditState& edits);
    static Step entry(const EditState& edits);
    static void prune(History& past, History& future, const ImageBytes& current);
    Result<DocumentAssets, DocumentFailure>
    resources(const std::vector<DocumentAssetReference>& references,
              const DocumentAssets& adding) const;
    // Moves to a state the history already holds; does nothing when its pictures are missing.
    void restore(const Step& restored, History past, History future);
    Step currentEntry() const;
    void changed();

    ImageAsset::Pointer m_asset;
    ShotDocument m_document;
    DocumentAssets m_assets;
    // Oldest first; the last entry is what undo() restores.
    History m_past;
    // The last entry is what redo() restores, the first the farthest.
    History m_future;
    ImageBytes m_currentImages;
    std::vector<DocumentAssetReference> m_currentReferences;
    std::function<void()> m_onChange;
};

} // namespace vistrel
