#pragma once

#include "VistrelKit/Foundation/Json.h"

#include <string>
#include <string_view>

namespace vistrel::recognition_json {

// A required list: nlohmann would iterate an object's values or a lone value just as well.
inline const Json& requiredArray(const Json& object, std::string_view key) {
    const Json& list = requiredField(object, key);
    if (!list.is_array())
        throw JsonDecodeError(std::string(key) + " is not a list");
    return list;
}

} // namespace vistrel::recognition_json
