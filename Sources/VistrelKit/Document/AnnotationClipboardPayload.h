#pragma once

#include "VistrelKit/Document/Annotation.h"
#include "VistrelKit/Foundation/JsonFwd.h"
#include "VistrelKit/Runtime/Result.h"
#include "VistrelKit/Values/DocumentAssets.h"
#include "VistrelKit/Values/DocumentFailure.h"

#include <QByteArray>
#include <QByteArrayView>

#include <cstdint>
#include <variant>

namespace vistrel {

// One annotation on the pasteboard, with the one picture an image annotation shows. It keeps
// the annotation's id but never its group; reading it takes nothing on trust.
class AnnotationClipboardPayload {
public:
    static constexpr qsizetype maximumBytes = 24'000'000;
    static constexpr std::int64_t currentVersion = 10;

    // A refused payload, or bytes that are not a well-formed payload object.
    using DecodeFailure = std::variant<DocumentFailure, JsonError>;

    // Clears the group, checks the annotation as the only content of an edit state, and takes
    // from the set exactly the picture the annotation refers to.
    static Result<AnnotationClipboardPayload, DocumentFailure> make(Annotation annotation,
                                                                    const DocumentAssets& assets);

    const Annotation& annotation() const { return m_annotation; }
    const DocumentAssets& assets() const { return m_assets; }
    // The lowest document schema version able to hold the annotation.
    std::int64_t version() const { return m_version; }

    // The wire bytes, at most maximumBytes. Throws CancellationError.
    Result<QByteArray, DocumentFailure> encoded() const;
    // Refuses more than maximumBytes before parsing, a version this program cannot read or
    // that is too low for the annotation, a grouped annotation and any picture that does not
    // hash to its reference. Throws CancellationError.
    static Result<AnnotationClipboardPayload, DecodeFailure> decoded(QByteArrayView bytes);

private:
    AnnotationClipboardPayload(Annotation annotation, DocumentAssets assets, std::int64_t version);

    Annotation m_annotation;
    DocumentAssets m_assets;
    std::int64_t m_version;
};

} // namespace vistrel
