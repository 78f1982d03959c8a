#include "App/Kit/Keyboard/CommandKey.h"
#include "Platform/Keyboard/KeyCharacters.h"

#include <QKeyEvent>
#include <gtest/gtest.h>

namespace vistrel {
namespace {

// A layout whose letter keys type what the table says.
class FakeLayout final : public KeyCharacters {
public:
    explicit FakeLayout(std::map<std::uint32_t, QString> keys)
        : m_keys(std::move(keys)) {}
    QString charactersIgnoringModifiers(std::uint32_t xKeycode, bool shift,
                                        std::uint32_t) const override {
        const QString text = m_keys.contains(xKeycode) ? m_keys.at(xKeycode) : QString();
        return shift ? text.toUpper() : text;
    }

private:
    std::map<std::uint32_t, QString> m_keys;
};

QKeyEvent keyAt(std::uint32_t xKeycode, Qt::KeyboardModifiers modifiers = Qt::ControlModifier) {
    return QKeyEvent(QEvent::KeyPress, 0, modifiers, xKeycode, 0, 0);
}

TEST(CommandKeyTests, TypedAsciiCharacterWinsElseTheKeyPosition) {
    const auto latin = std::make_shared<FakeLayout>(
        std::map<std::uint32_t, QString>{{39, "s"}, {52, "z"}, {38, "a"}});
    const auto korean = std::make_shared<FakeLayout>(
        std::map<std::uint32_t, QString>{{39, "ㄴ"}, {38, "ㅁ"}, {52, "ㅋ"}});
    const auto dvorak = std::make_shared<FakeLayout>(std::map<std::uint32_t, QString>{{39, "o"}});
    const struct {
        const char* name;
        std::shared_ptr<const KeyCharacters> layout;
        QKeyEvent event;
        std::optional<QString> letter;
    } cases[] = {
        {"Ctrl-S", latin, keyAt(39), "s"},
        {"Ctrl-Shift-Z", latin, keyAt(52, Qt::ControlModifier | Qt::ShiftModifier), "z"},
        {"Korean S key", korean, keyAt(39), "s"},
        {"layout letter wins over position", dvorak, keyAt(39), "o"},
        {"Korean A key is outside the table", korean, keyAt(38), std::nullopt},
        {"Korean Z key", korean, keyAt(52), "z"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CommandKey::letter(c.event, c.layout), c.letter);
    }
}

TEST(CommandKeyTests, EventsWithoutAKeyboardUseTheirTextOrKey) {
    const QKeyEvent synthetic(QEvent::KeyPress, Qt::Key_W, Qt::ControlModifier, QString());
    EXPECT_EQ(CommandKey::letter(synthetic, nullptr), "w");
    const QKeyEvent control(QEvent::KeyPress, Qt::Key_S, Qt::ControlModifier, "\x13");
    EXPECT_EQ(CommandKey::letter(control, nullptr), "s");
    const QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    EXPECT_EQ(CommandKey::letter(escape, nullptr), std::nullopt);
}

} // namespace
} // namespace vistrel
