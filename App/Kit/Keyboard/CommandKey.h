#pragma once

#include <QString>

#include <memory>
#include <optional>

class QKeyEvent;

namespace vistrel {

class KeyCharacters;

// The one-character text of a Command shortcut's key: what the key types under the user's
// layout when that is one ASCII character, else the key's position on a US keyboard, so the
// shortcuts keep working under a non-Latin layout. The caller checks the modifiers itself.
namespace CommandKey {

std::optional<QString> letter(const QKeyEvent& event);
std::optional<QString> letter(const QKeyEvent& event,
                              const std::shared_ptr<const KeyCharacters>& characters);

} // namespace CommandKey

} // namespace vistrel
