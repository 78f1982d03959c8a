#pragma once

#include "VistrelKit/Foundation/JsonFwd.h"

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace vistrel {

// Enumerations stored by name specialise this with their names in declaration order:
//   template <> struct RawValues<StrokeDash> {
//       static constexpr std::array<std::string_view, 3> names = {"solid", "dashed", "dotted"};
//   };
// The stored form is always the name, never the case's position.
template <class E>
struct RawValues;

template <class E>
constexpr std::string_view rawValue(E value) {
    return RawValues<E>::names[static_cast<std::size_t>(value)];
}

// The case whose name equals the text exactly (case-sensitive), or none.
template <class E>
constexpr std::optional<E> fromRawValue(std::string_view text) {
    const auto& names = RawValues<E>::names;
    for (std::size_t index = 0; index < names.size(); ++index)
        if (names[index] == text)
            return static_cast<E>(index);
    return std::nullopt;
}

// Every case in declaration order.
template <class E>
constexpr auto allCases() {
    std::array<E, RawValues<E>::names.size()> cases{};
    for (std::size_t index = 0; index < cases.size(); ++index)
        cases[index] = static_cast<E>(index);
    return cases;
}

template <class E>
std::string rawValueJson(E value) {
    return std::string(rawValue(value));
}

// Reads a stored name inside a decoder; an unknown name throws JsonDecodeError.
template <class E, class J>
E readRawValue(const J& value) {
    const std::optional<E> decoded = fromRawValue<E>(readString(value));
    if (!decoded)
        throw JsonDecodeError("unknown name \"" + readString(value) + "\"");
    return *decoded;
}

// A key whose value may be missing or null, both meaning none.
template <class J>
const J* presentField(const J& object, std::string_view key) {
    const J* field = optionalField(object, key);
    return field != nullptr && !field->is_null() ? field : nullptr;
}

} // namespace vistrel
