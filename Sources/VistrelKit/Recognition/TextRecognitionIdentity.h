#pragma once

#include "VistrelKit/Document/EditState.h"
#include "VistrelKit/Document/RenderSnapshot.h"
#include "VistrelKit/Document/ShotDocument.h"
#include "VistrelKit/Values/PixelGeometry.h"

#include <QUuid>

#include <cstdint>
#include <optional>

namespace vistrel {

// Which image a recognition ran on: the asset, the document at one revision, its edits.
struct TextRecognitionIdentity {
    QUuid assetID;
    QUuid documentID;
    std::uint64_t revision = 0;
    PixelSize sourcePixelSize;
    EditState edits;
    std::optional<DocumentContentKind> content;

    explicit TextRecognitionIdentity(const RenderSnapshot& snapshot);

    // The same image at the same revision: a newer revision makes a result not current.
    bool matches(const RenderSnapshot& snapshot) const;
    // The same pixels whatever the revision: a result stays fit to show after an edit that
    // did not change the image.
    bool matchesImageContent(const RenderSnapshot& snapshot) const;

    bool operator==(const TextRecognitionIdentity&) const = default;
};

} // namespace vistrel
