#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>

namespace vistrel {

// A four-character code read as a big-endian number, as event classes and signatures are named.
constexpr std::uint32_t fourCharCode(const char (&code)[5]) {
    return std::uint32_t(std::uint8_t(code[0])) << 24 | std::uint32_t(std::uint8_t(code[1])) << 16 |
           std::uint32_t(std::uint8_t(code[2])) << 8 | std::uint32_t(std::uint8_t(code[3]));
}

// The application's own target for hot-key events. A grabbed chord's press travels to it as one
// event of the keyboard class and the hot-key-pressed kind, carrying its owner's signature and
// the registration's id, and the handlers installed here decide whether it is theirs. Nothing
// leaves the process, so the self-test probes can send events down the production road without
// any global key. Events are delivered at once on the sending thread. Main thread only.
class HotKeyEventTarget {
public:
    static constexpr std::uint32_t keyboardClass = fourCharCode("keyb");
    static constexpr std::uint32_t hotKeyPressedKind = 5;
    // The status of an event that no handler took.
    static constexpr std::int32_t eventNotHandled = -9874;

    struct Identifier {
        std::uint32_t signature = 0;
        std::uint32_t id = 0;
    };
    struct Event {
        std::uint32_t eventClass = keyboardClass;
        std::uint32_t kind = hotKeyPressedKind;
        // Absent in a malformed event.
        std::optional<Identifier> identifier;
    };
    // 0 when the handler took the event, else eventNotHandled.
    using Handler = std::function<std::int32_t(const Event&)>;

    // Keeps a handler installed for as long as it lives.
    class Installation {
    public:
        Installation(HotKeyEventTarget& target, int key)
            : m_target(&target)
            , m_key(key) {}
        ~Installation();
        Installation(const Installation&) = delete;
        Installation& operator=(const Installation&) = delete;

    private:
        HotKeyEventTarget* m_target;
        int m_key;
    };

    static HotKeyEventTarget& application();

    [[nodiscard]] Installation install(Handler handler);
    // The status of the first handler that took the event, or eventNotHandled.
    std::int32_t send(const Event& event);

private:
    std::map<int, Handler> m_handlers;
    int m_nextKey = 0;
};

} // namespace vistrel
