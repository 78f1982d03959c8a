#pragma once

#include "VistrelKit/Document/Annotation.h"
#include "VistrelKit/Document/EditState.h"
#include "VistrelKit/Editing/AnnotationCommands.h"
#include "VistrelKit/Foundation/JsonFwd.h"
#include "VistrelKit/Runtime/Result.h"
#include "VistrelKit/Values/DocumentAssets.h"
#include "VistrelKit/Values/DocumentFailure.h"
#include "VistrelKit/Values/ImageFailure.h"

#include <QByteArray>
#include <QByteArrayView>

#include <cstdint>
#include <variant>
#include <vector>

namespace vistrel {

// Several annotations on the pasteboard ("com.brennick.vistrel.annotations.v2"), with the PNG
// of every picture they reference inline, so that a paste into another shot needs nothing of
// the shot they came from. Reading takes nothing on trust: every picture must hash to its
// reference and the packet must carry exactly the pictures its annotations name.
class AnnotationSelectionClipboard {
public:
    static constexpr qsizetype maximumBytes = 24'000'000;
    static constexpr qsizetype maximumAnnotations = 10'000;
    static constexpr qsizetype maximumAssets = 64;
    static constexpr std::int64_t packetVersion = 1;

    // Refused data (invalid, or unsupportedVersion for a foreign format), an edit limit, or
    // bytes that are not a well-formed packet.
    using Failure = std::variant<DocumentFailure, ImageFailure, JsonError>;

    // The selection widened to whole groups, in drawing order, with the pictures it names.
    static Result<AnnotationSelectionClipboard, Failure>
    make(const AnnotationCommands::Selection& selection, const EditState& edits,
         const DocumentAssets& assets);

    const std::vector<Annotation>& annotations() const { return m_annotations; }
    const DocumentAssets& assets() const { return m_assets; }
    // The lowest document schema version able to hold the annotations.
    std::int64_t schemaVersion() const { return m_schemaVersion; }

    // Compact JSON of at most maximumBytes. Throws CancellationError.
    Result<QByteArray, Failure> encoded() const;
    // Throws CancellationError.
    static Result<AnnotationSelectionClipboard, Failure> decoded(QByteArrayView bytes);

    // Copies on top of the target's annotations, moved by the offset, with fresh ids and fresh
    // group ids; the copies are the selection. The pictures are added by the commit.
    Result<AnnotationCommands::Change, Failure> pasted(const EditState& target, double dx,
                                                       double dy) const;

    bool operator==(const AnnotationSelectionClipboard&) const = default;

private:
    AnnotationSelectionClipboard(std::vector<Annotation> annotations, DocumentAssets assets,
                                 std::int64_t schemaVersion);
    static Result<AnnotationSelectionClipboard, Failure> make(std::vector<Annotation> annotations,
                                                              const DocumentAssets& assets);

    std::vector<Annotation> m_annotations;
    DocumentAssets m_assets;
    std::int64_t m_schemaVersion;
};

} // namespace vistrel
