#pragma once

#include "VistrelKit/Document/EditState.h"
#include "VistrelKit/Document/ImageAsset.h"
#include "VistrelKit/Document/ShotDocument.h"
#include "VistrelKit/Values/PixelGeometry.h"

#include <QUuid>

#include <cstdint>
#include <optional>

namespace vistrel {

// Everything one rendered output depends on. Equal only for the same asset object (two assets
// over equal pixels differ) and the same revision of the same document with equal edits, so a
// new revision is a new output even when its edits are unchanged.
struct RenderedOutputIdentity {
    ImageAsset::Pointer asset;
    QUuid documentID;
    std::uint64_t revision = 0;
    PixelSize pixelSize;
    EditState edits;
    std::optional<DocumentContentKind> content;

    // The asset pointers compare by address.
    bool operator==(const RenderedOutputIdentity&) const = default;
};

} // namespace vistrel
