#pragma once

namespace vistrel {

// Raises Qt's decoding allocation limit (128 MiB by default) so that every image the documents
// accept, sides up to 32,768 pixels and up to 64,000,000 pixels, decodes, at 16 bits per
// channel too. Called once at start-up, before any image is read.
void configureImageLimits();

} // namespace vistrel
