#include "VistrelKit/Values/ImageFailure.h"

#include "VistrelKit/Localisation/L10n.h"

namespace vistrel {

const QString& errorDescription(ImageFailure failure) {
    switch (failure) {
    case ImageFailure::unreadable:
        return L10n::unreadableImage();
    case ImageFailure::invalidSize:
        return L10n::invalidImageSize();
    case ImageFailure::encoding:
        return L10n::pngEncodingFailed();
    }
    return L10n::unreadableImage();
}

} // namespace vistrel
