#pragma once

#include "VistrelKit/Document/EditState.h"
#include "VistrelKit/Editing/AnnotationCommands.h"
#include "VistrelKit/Foundation/Json.h"
#include "VistrelKit/Values/DocumentAssets.h"

#include <QByteArray>
#include <QByteArrayView>

#include <variant>
#include <vector>

namespace vistrel {

// Several annotations on the pasteboard with the pictures they reference, inline, so that a
// paste into another shot needs nothing of the source shot. Reading takes nothing on trust.
class AnnotationSelectionClipboard {
public:
    static constexpr qsizetype maximumBytes = 24'000'000;
    static constexpr std::size_t maximumAnnotations = 10'000;
    static constexpr std::size_t maximumAssets = 64;

    using DecodeFailure = std::variant<DocumentFailure, JsonError>;

    // The selection widened to whole groups, in drawing order, with exactly its pictures.
    static Result<AnnotationSelectionClipboard, DocumentFailure>
    make(const AnnotationCommands::Selection& selection, const EditState& edits,
         const DocumentAssets& assets);

    const std::vector<Annotation>& annotations() const { return m_annotations; }
    const DocumentAssets& assets() const { return m_assets; }
    std::int64_t schemaVersion() const { return m_schemaVersion; }

    // Compact JSON, at most maximumBytes. Throws CancellationError.
    Result<QByteArray, DocumentFailure> encoded() const;
    // Throws CancellationError.
    static Result<AnnotationSelectionClipboard, DecodeFailure> decoded(QByteArrayView bytes);

    // The annotations on top of the edits, each with a new id, each group under one fresh
    // group id, moved by the offset; the selection is the new ids. The pictures are the
    // commit's to add.
    AnnotationCommands::CommandResult pasted(const EditState& edits, double dx, double dy) const;

private:
    AnnotationSelectionClipboard(std::vector<Annotation> annotations, DocumentAssets assets,
                                 std::int64_t schemaVersion);
    static Result<AnnotationSelectionClipboard, DocumentFailure>
    holding(std::vector<Annotation> annotations, const DocumentAssets& assets);

    std::vector<Annotation> m_annotations;
    DocumentAssets m_assets;
    std::int64_t m_schemaVersion;
};

} // namespace vistrel
