#pragma once

// How a task or a wait ended: a value (nothing for void) or an exception. Runtime internal.

#include <cassert>
#include <exception>
#include <type_traits>
#include <utility>
#include <variant>

namespace vistrel::detail {

template <class T>
class Outcome {
    static_assert(!std::is_reference_v<T>, "tasks return values");
    struct Done {};
    using Stored = std::conditional_t<std::is_void_v<T>, Done, T>;

public:
    bool isSet() const { return m_state.index() != 0; }

    template <class... Value>
    void setValue(Value&&... value) {
        m_state.template emplace<1>(std::forward<Value>(value)...);
    }
    void setException(std::exception_ptr error) { m_state.template emplace<2>(std::move(error)); }

    // The exception it ended with, null for a value.
    std::exception_ptr exception() const {
        return m_state.index() == 2 ? std::get<2>(m_state) : nullptr;
    }

    // The value, moved out, or the exception rethrown.
    T take() {
        assert(isSet());
        if (m_state.index() == 2)
            std::rethrow_exception(std::get<2>(m_state));
        if constexpr (!std::is_void_v<T>)
            return std::get<1>(std::move(m_state));
    }

private:
    std::variant<std::monostate, Stored, std::exception_ptr> m_state;
};

} // namespace vistrel::detail
