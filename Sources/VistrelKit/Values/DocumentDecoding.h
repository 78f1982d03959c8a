#pragma once

#include "VistrelKit/Foundation/Json.h"
#include "VistrelKit/Runtime/Result.h"
#include "VistrelKit/Values/DocumentFailure.h"

#include <string>
#include <variant>

namespace vistrel {

// Thrown inside a decoder by a value that reads but fails its own check (an asset reference,
// an embedded picture whose bytes or stated size do not hold): the data is damaged, which is
// not the same as a missing key. It is a JsonDecodeError, so a plain decodeJson() still stops.
class DocumentInvalidError : public JsonDecodeError {
public:
    explicit DocumentInvalidError(const std::string& what)
        : JsonDecodeError(what) {}
};

// Runs a document decoder: a value failing its check gives DocumentFailure::invalid, the
// readers' own refusals (a missing key, a wrong type) give JsonError. `Failure` is any error
// type that holds both.
template <class Failure = std::variant<DocumentFailure, JsonError>, class F>
auto decodeDocumentJson(F&& decoder) -> Result<decltype(decoder()), Failure> {
    try {
        return decoder();
    } catch (const DocumentInvalidError&) {
        return failure(DocumentFailure::invalid);
    } catch (const JsonDecodeError& error) {
        return failure(JsonError{error.what()});
    } catch (const nlohmann::json::exception& error) {
        return failure(JsonError{error.what()});
    }
}

} // namespace vistrel
