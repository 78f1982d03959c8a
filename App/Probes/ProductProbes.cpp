#include "App/Probes/ProductProbes.h"

#include "App/Probes/FeedbackPlaybackProbe.h"
#include "App/Probes/HotKeyDeliveryProbe.h"
#include "App/Probes/ObjectEditingProbe.h"
#include "App/Shell/CommandLine.h"

#include "VistrelKit/Foundation/Json.h"

namespace vistrel {

ProbeDispatch::Entries productProbes(const CommandLine& commandLine) {
    ProbeDispatch::Entries probes;
    probes["--self-test-hotkey-delivery"] = {&HotKeyDeliveryProbe::run, {}};
    probes["--self-test-feedback-playback"] = {[identity = commandLine.bundleIdentifier()] {
                                                   return FeedbackPlaybackProbe::run(identity);
                                               },
                                               {}};
    probes["--self-test-object-editing"] = {&ObjectEditingProbe::run, {}};
    return probes;
}

} // namespace vistrel
