#pragma once

#include <cassert>
#include <optional>
#include <type_traits>
#include <utility>
#include <variant>

namespace vistrel {

// The error half of a Result, kept apart so that a Result<E, E> stays unambiguous.
template <class E>
struct Failure {
    E error;
};

template <class E>
Failure<std::decay_t<E>> failure(E&& error) {
    return {std::forward<E>(error)};
}

// A value or an error, the shape of every fallible call (g++ 12 has no std::expected).
template <class T, class E>
class [[nodiscard]] Result {
public:
    using ValueType = T;
    using ErrorType = E;

    Result(T value)
        : m_storage(std::in_place_index<0>, std::move(value)) {}
    template <class F>
    requires std::is_convertible_v<F, E> Result(Failure<F> failed)
        : m_storage(std::in_place_index<1>, std::move(failed.error)) {}

    bool hasValue() const { return m_storage.index() == 0; }
    explicit operator bool() const { return hasValue(); }

    const T& value() const& {
        assert(hasValue());
        return std::get<0>(m_storage);
    }
    T& value() & {
        assert(hasValue());
        return std::get<0>(m_storage);
    }
    T&& value() && {
        assert(hasValue());
        return std::get<0>(std::move(m_storage));
    }
    const T& operator*() const& { return value(); }
    T& operator*() & { return value(); }
    T&& operator*() && { return std::move(*this).value(); }
    const T* operator->() const { return &value(); }
    T* operator->() { return &value(); }

    const E& error() const {
        assert(!hasValue());
        return std::get<1>(m_storage);
    }

    template <class U>
    T valueOr(U&& fallback) const& {
        return hasValue() ? value() : static_cast<T>(std::forward<U>(fallback));
    }

    std::optional<T> toOptional() const& {
        return hasValue() ? std::optional<T>(value()) : std::nullopt;
    }

    bool operator==(const Result&) const = default;

private:
    std::variant<T, E> m_storage;
};

template <class E>
class [[nodiscard]] Result<void, E> {
public:
    using ValueType = void;
    using ErrorType = E;

    Result() = default;
    template <class F>
    requires std::is_convertible_v<F, E> Result(Failure<F> failed)
        : m_error(std::move(failed.error)) {}

    bool hasValue() const { return !m_error.has_value(); }
    explicit operator bool() const { return hasValue(); }
    const E& error() const {
        assert(!hasValue());
        return *m_error;
    }

    bool operator==(const Result&) const = default;

private:
    std::optional<E> m_error;
};

// Passes an error on to the caller: `VISTREL_TRY(auto size, readSize(file));`
#define VISTREL_TRY_CONCAT_INNER(a, b) a##b
#define VISTREL_TRY_CONCAT(a, b) VISTREL_TRY_CONCAT_INNER(a, b)
#define VISTREL_TRY(declaration, expression)                                                       \
    auto VISTREL_TRY_CONCAT(vistrelTry_, __LINE__) = (expression);                                 \
    if (!VISTREL_TRY_CONCAT(vistrelTry_, __LINE__))                                                \
        return ::vistrel::failure(VISTREL_TRY_CONCAT(vistrelTry_, __LINE__).error());              \
    declaration = std::move(VISTREL_TRY_CONCAT(vistrelTry_, __LINE__)).value()

} // namespace vistrel
