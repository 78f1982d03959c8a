#pragma once

// A guide handed on: one PDF with a page per step, or a folder of numbered PNG pages. Built
// whole beside the destination, checked, and only then put in place.

#include "VistrelKit/Guides/GuidePackageError.h"
#include "VistrelKit/Guides/GuideSnapshot.h"

#include <QUrl>

#include <functional>

namespace vistrel {

namespace GuideExports {

enum class Format { pdf, pngPages };

// "001.png" for the first step.
QString pageFileName(qsizetype index);

// Writes the guide at `destination`: a PDF (extension "pdf" in any case; an existing file is
// replaced) or a page folder that must not exist yet (destinationExists otherwise). A guide
// without steps or a destination that is no local file is invalid. Every failure leaves the
// destination as it was. Blocking; throws CancellationError before each page and publishing.
Result<void, GuidePackageError> write(const GuideSnapshot& guide, Format format,
                                      const QUrl& destination);

// What runs before each page is drawn, for tests.
struct Steps {
    std::function<void(qsizetype index)> beforePage;
};
Result<void, GuidePackageError> write(const GuideSnapshot& guide, Format format,
                                      const QUrl& destination, const Steps& steps);

} // namespace GuideExports

} // namespace vistrel
