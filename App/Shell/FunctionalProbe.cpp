#include "App/Shell/FunctionalProbe.h"

#include "VistrelKit/Foundation/Json.h"

#include <unistd.h>

#include <cerrno>

namespace vistrel {

namespace {

bool passed(const Json& result) {
    for (const char* key : {"passed", "ok"}) {
        const auto found = result.find(key);
        if (found != result.end() && found->is_boolean())
            return found->get<bool>();
    }
    return false;
}

} // namespace

FunctionalProbe::Verdict FunctionalProbe::verdict(Json result, bool inactiveInvisible) {
    if (!result.is_object())
        result = Json::object();
    result["inactive_invisible"] = inactiveInvisible;
    result["visual_validation"] = false;
    const auto text = JsonText::serialize(result, {.indented = true, .escapesSlashes = true});
    if (text)
        return {*text + '\n', passed(result) && inactiveInvisible ? 0 : 1};
    // An empty output must never read as success: say why, when even that can be written.
    const auto reason = JsonText::serialize(
        Json{{"passed", false},
             {"failure", "The probe's record cannot be written: " + text.error().message}},
        {.escapesSlashes = true});
    return {reason ? *reason + '\n' : QByteArray(), 1};
}

void FunctionalProbe::finish(Json result, bool inactiveInvisible, const Exit& exit) {
    const Verdict ending = verdict(std::move(result), inactiveInvisible);
    writeToStandardOutput(ending.output);
    exit(ending.status);
}

void FunctionalProbe::writeToStandardOutput(const QByteArray& bytes) {
    qsizetype written = 0;
    while (written < bytes.size()) {
        const ssize_t step = ::write(STDOUT_FILENO, bytes.constData() + written,
                                     static_cast<size_t>(bytes.size() - written));
        if (step < 0 && errno == EINTR)
            continue;
        if (step <= 0)
            return;
        written += step;
    }
}

Json FunctionalProbe::unavailable() {
    return {{"passed", false}, {"failure", "This probe is not part of this build."}};
}

} // namespace vistrel
