#include "App/Kit/Keyboard/CommandKey.h"

#include "Platform/Keyboard/KeyCharacters.h"
#include "VistrelKit/Keyboard/KeyPosition.h"

#include <QKeyEvent>

namespace vistrel::CommandKey {

namespace {

struct Fallback {
    std::uint16_t code;
    const char* text;
};

constexpr Fallback fallbackTable[] = {
    {VirtualKey::c, "c"}, {VirtualKey::v, "v"},     {VirtualKey::s, "s"},
    {VirtualKey::w, "w"}, {VirtualKey::e, "e"},     {VirtualKey::z, "z"},
    {VirtualKey::d, "d"}, {VirtualKey::equal, "="}, {VirtualKey::minus, "-"},
};

// The characters a synthetic or non-X event stands for: its text unless a modifier turned it
// into a control character, else its Latin key.
QString synthesizedCharacters(const QKeyEvent& event) {
    const QString text = event.text();
    if (!text.isEmpty() && text.at(0).isPrint())
        return text;
    const int key = event.key();
    if (key >= Qt::Key_Space && key <= Qt::Key_AsciiTilde)
        return QString(QChar(key));
    return {};
}

QString charactersIgnoringModifiers(const QKeyEvent& event,
                                    const std::shared_ptr<const KeyCharacters>& characters) {
    if (characters && event.nativeScanCode() != 0)
        return characters->charactersIgnoringModifiers(
            event.nativeScanCode(), event.modifiers().testFlag(Qt::ShiftModifier),
            (event.nativeModifiers() >> 13) & 0x3);
    return synthesizedCharacters(event);
}

} // namespace

std::optional<QString> letter(const QKeyEvent& event) {
    return letter(event, KeyCharacters::forDisplay());
}

std::optional<QString> letter(const QKeyEvent& event,
                              const std::shared_ptr<const KeyCharacters>& characters) {
    const QString typed = charactersIgnoringModifiers(event, characters).toLower();
    const QList<uint> scalars = typed.toUcs4();
    if (scalars.size() == 1 && scalars.front() < 128)
        return typed;
    const std::optional<KeyPosition> position = KeyPosition::fromEvent(event);
    if (!position)
        return std::nullopt;
    for (const Fallback& entry : fallbackTable)
        if (entry.code == position->virtualKeyCode)
            return QString::fromLatin1(entry.text);
    return std::nullopt;
}

} // namespace vistrel::CommandKey
