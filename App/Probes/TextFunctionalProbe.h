#pragma once

#include "VistrelKit/Foundation/JsonFwd.h"
#include "VistrelKit/Runtime/Task.h"

#include <QPointer>

#include <functional>
#include <memory>

namespace vistrel {

class Pasteboard;
class ShotController;
class UserDefaults;

// The text probe ("--self-test-text-functional"): the text window's and the translation
// panel's own checks on a real shot that is never shown, in a private library that is gone
// afterwards, copying only to a private pasteboard; the desktop's clipboard must not change.
namespace TextFunctionalProbe {

// Builds the hidden shot of a generated image in a fresh private folder, runs the checks,
// closes the shot, waits for its checkpoints, forgets its placement in `defaults` and removes
// the folder. Throws when the shot cannot be made. Main thread.
Task<Json> run(std::shared_ptr<UserDefaults> defaults);

// The checks on `shot`, which must be registered in its workspace and not closing, in a run
// that shows nothing (`runsHidden`, the activation policy's hidden run when none; OutputError
// otherwise): {"passed", "checks", "check_count", "metrics", "scope"}, where
// "general_pasteboard_unchanged" says whether `general` kept its change count.
Task<Json> runChecks(QPointer<ShotController> shot, const Pasteboard& general,
                     std::function<bool()> runsHidden = {});

} // namespace TextFunctionalProbe

} // namespace vistrel
