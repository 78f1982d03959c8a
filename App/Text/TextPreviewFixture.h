#pragma once

namespace vistrel {

// The states an off-screen text window can be frozen in for the window's checks and reviews.
enum class TextPreviewFixture {
    original,
    result,
    recognizing,
    translating,
    empty,
    error,
    cancelled,
    sourceChanged,
    extractionError,
    imageChanged,
    editedEmpty,
};

} // namespace vistrel
