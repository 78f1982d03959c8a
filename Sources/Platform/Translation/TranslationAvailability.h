#pragma once

namespace vistrel {

// Whether a text can be translated into a language on this machine.
enum class TranslationAvailability {
    installed,  // the language model is here
    supported,  // the pair is supported; the model may have to be fetched first
    unsupported // nothing here translates the pair
};

} // namespace vistrel
