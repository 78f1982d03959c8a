#pragma once

// A guide document with the images of its steps, checked whole: the value handed to every piece
// of background work on a guide (package writing, page rendering, exports).

#include "VistrelKit/Document/RenderSnapshot.h"
#include "VistrelKit/Guides/GuideDocument.h"
#include "VistrelKit/Values/DocumentFailure.h"
#include "VistrelKit/Values/ImageFailure.h"

#include <QHash>
#include <QUuid>

#include <variant>

namespace vistrel {

// Why guide work failed: the guide's own rules, or a step image's document or pixels.
using GuideWorkFailure = std::variant<GuideFailure, DocumentFailure, ImageFailure>;
const QString& errorDescription(const GuideWorkFailure& failure);

using GuideResources = QHash<QUuid, RenderSnapshot>;

class GuideSnapshot {
public:
    static constexpr qsizetype maximumResources = 64;

    // The document validated, at most 64 resources, every step's image present, and every image's
    // shot document and embedded pictures valid.
    static Result<GuideSnapshot, GuideWorkFailure> make(const GuideDocument& document,
                                                        GuideResources resources);

    const GuideDocument& document() const { return m_document; }
    const GuideResources& resources() const { return m_resources; }

private:
    GuideSnapshot(GuideDocument document, GuideResources resources);

    GuideDocument m_document;
    GuideResources m_resources;
};

} // namespace vistrel
