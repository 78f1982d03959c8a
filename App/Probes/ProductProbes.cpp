#include "App/Probes/ProductProbes.h"

#include "App/Probes/FeedbackPlaybackProbe.h"
#include "App/Probes/HotKeyDeliveryProbe.h"
#include "App/Probes/ObjectEditingProbe.h"
#include "App/Probes/PlatformProbe.h"
#include "App/Probes/QuitClipboardProbe.h"
#include "App/Probes/QuitPNGProbe.h"
#include "App/Probes/QuitPromiseProbe.h"
#include "App/Probes/TextFunctionalProbe.h"
#include "App/Setup/OnboardingFlow.h"
#include "App/Shell/CommandLine.h"
#include "App/Shortcuts/RecordingStopShortcut.h"

#include "VistrelKit/Foundation/Json.h"

namespace vistrel {

ProbeDispatch::Entries productProbes(const CommandLine& commandLine,
                                     std::shared_ptr<UserDefaults> defaults) {
    ProbeDispatch::Entries probes;
    probes["--self-test-hotkey-delivery"] = {&HotKeyDeliveryProbe::run, {}};
    probes["--self-test-feedback-playback"] = {[identity = commandLine.bundleIdentifier()] {
                                                   return FeedbackPlaybackProbe::run(identity);
                                               },
                                               {}};
    probes["--self-test-object-editing"] = {&ObjectEditingProbe::run, {}};
    probes["--self-test-recording-stop"] = {{},
                                            {&RecordingStopShortcut::runFunctionalChecks,
                                             &OnboardingFlow::runFunctionalChecks,
                                             &PlatformProbe::controllerChecks}};
    probes["--self-test-text-functional"] = {
        [defaults] { return TextFunctionalProbe::run(defaults); }, {}};
    probes["--self-test-quit-clipboard"] = {{}, {}, std::make_shared<QuitClipboardProbe>()};
    probes["--self-test-quit-png"] = {{}, {}, std::make_shared<QuitPNGProbe>()};
    probes["--self-test-quit-promise"] = {{}, {}, std::make_shared<QuitPromiseProbe>()};
    return probes;
}

} // namespace vistrel
