#include "VistrelKit/Recognition/TextRecognitionIdentity.h"

namespace vistrel {

TextRecognitionIdentity::TextRecognitionIdentity(const RenderSnapshot& snapshot)
    : assetID(snapshot.asset()->id())
    , documentID(snapshot.document().id)
    , revision(snapshot.document().revision)
    , sourcePixelSize(snapshot.document().pixelSize)
    , edits(snapshot.document().edits)
    , content(snapshot.document().content) {
}

bool TextRecognitionIdentity::matches(const RenderSnapshot& snapshot) const {
    return *this == TextRecognitionIdentity(snapshot);
}

bool TextRecognitionIdentity::matchesImageContent(const RenderSnapshot& snapshot) const {
    const TextRecognitionIdentity other(snapshot);
    return assetID == other.assetID && documentID == other.documentID &&
           sourcePixelSize == other.sourcePixelSize && edits == other.edits &&
           content == other.content;
}

} // namespace vistrel
