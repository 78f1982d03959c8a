#pragma once

#include "App/Text/TextPreviewFixture.h"

#include <QString>

#include <optional>

class QWidget;

namespace vistrel {

// What the text window needs of the translation panel below its text: it hands over its text
// and whether that text may be translated, and cancels or ends the panel's work with its own.
class TextTranslationPanel {
public:
    virtual ~TextTranslationPanel() = default;

    // The panel's view, placed below the text; none leaves the place empty.
    virtual QWidget* view() = 0;

    // A change of text or validity discards the request and result made for the old one.
    virtual void updateSource(const QString& text, bool isValid) = 0;
    // The text no longer belongs to the shot's image.
    virtual void invalidate() = 0;
    // Stops a translation in flight; the source stays.
    virtual void cancelWorkPreservingSource() = 0;
    // Drops the request, the result and the status; a late completion is ignored.
    virtual void discardWorkAndResult() = 0;
    // For good: the window is hidden or its shot goes.
    virtual void close() = 0;

    virtual bool isBusy() const = 0;
    // The desktop's own translation sheet is up.
    virtual bool isSystemPresented() const = 0;
    virtual bool canCopyResult() const = 0;
    virtual void setStatus(std::optional<QString> status) = 0;

    // For the window's off-screen checks: the panel as it stands in a fixture's state, with a
    // translation running (`translating`) or a copyable result (`result`) for the source.
    virtual void configureOffscreenPreview(TextPreviewFixture fixture, const QString& source,
                                           const QString& translated) = 0;
};

} // namespace vistrel
