#pragma once

// The guide being edited: its current document, the step images it and its history name, and
// an undo history of whole documents. Main thread only; background work gets snapshot().

#include "VistrelKit/Guides/GuideSnapshot.h"

#include <deque>
#include <functional>
#include <optional>

namespace vistrel {

class GuideEditingSession {
public:
    static constexpr qsizetype maximumHistory = 32;
    static constexpr qsizetype maximumHeldImages = 128;
    static constexpr std::int64_t maximumImageCharge = 536'870'912;

    // A new light guide without steps; the title is not checked.
    explicit GuideEditingSession(const QString& title);
    explicit GuideEditingSession(const GuideSnapshot& snapshot);

    const GuideDocument& document() const { return m_document; }
    bool canUndo() const { return !m_past.empty(); }
    bool canRedo() const { return !m_future.empty(); }
    qsizetype heldImageCount() const { return m_resources.size(); }

    // The current document with only the images its steps name.
    Result<GuideSnapshot, GuideWorkFailure> snapshot() const;

    // True when `next` is now the document (also when it already was); false, with nothing
    // changed, when it has another id, breaks a rule or names an image the session lacks.
    bool commit(const GuideDocument& next);

    // Adds a step of the image at the end, titled `title` or else the shot's first 100
    // characters; the id of the new step.
    Result<QUuid, GuideFailure> append(const RenderSnapshot& image,
                                       const std::optional<QString>& title = std::nullopt);
    Result<void, GuideWorkFailure> replaceImage(const QUuid& stepID, const RenderSnapshot& image);

    void undo();
    void redo();

    // Called once after every change of the document.
    std::function<void()> onChange;

    // What one image costs in memory: its source, its embedded assets and inline pictures.
    static std::int64_t imageCharge(const RenderSnapshot& image);

private:
    bool fitsCharge(const RenderSnapshot& image) const;
    // Commits with a freshly stored image, which is dropped again when the commit is refused.
    bool commitWithImage(const GuideDocument& next, const QUuid& resourceID,
                         const RenderSnapshot& image);
    void prune();
    void changed();

    GuideDocument m_document;
    GuideResources m_resources;
    std::deque<GuideDocument> m_past;
    std::deque<GuideDocument> m_future;
};

} // namespace vistrel
