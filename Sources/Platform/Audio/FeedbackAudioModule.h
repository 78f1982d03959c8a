#pragma once

#include "VistrelKit/Sound/FeedbackAudioBackend.h"

#include <QString>

#include <map>
#include <memory>

namespace vistrel {

// The cue player over Qt Multimedia (NativeFeedbackAudioBackend) is a module of its own,
// loaded when the first cue plays: linked into the program, Qt Multimedia and the audio
// libraries behind it would load, and stay in memory, at every start.
namespace FeedbackAudioModule {

// The module beside the executable.
QString defaultPath();

// The sound files shipped beside the executable ("Resources/feedback-click.wav" and
// "Resources/feedback-shutter.wav"), those that exist.
std::map<FeedbackCue, QString> shippedLocations();

// The module's player of the sound files by cue, loaded when the first cue is prepared; when
// the module cannot be loaded, every cue is dropped, as on a machine without sound.
std::unique_ptr<FeedbackAudioBackend> make(std::map<FeedbackCue, QString> locations,
                                           const QString& modulePath = defaultPath());

} // namespace FeedbackAudioModule

} // namespace vistrel
