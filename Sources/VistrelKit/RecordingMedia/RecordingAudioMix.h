#pragma once

#include "VistrelKit/Clips/ClipMediaError.h"
#include "VistrelKit/Runtime/Result.h"
#include "VistrelKit/Runtime/Task.h"

#include <QString>

namespace vistrel {

// A recording made with system audio and the microphone leaves the writer with one AAC track
// per source; players would pick one. The mix rewrites the movie in place with both tracks
// summed at half volume each into one track, the video packets copied as they are.
namespace RecordingAudioMix {

// Mixes the two audio tracks of the MPEG-4 movie at `path` in place, through a hidden
// ".Vistrel-mix-<UUID>.mp4" beside it that is inspected before it replaces the movie. Fewer
// than two tracks leave the movie untouched; more than two are ClipFailure::invalid, and so
// untouched too. The temporary file never stays. Runs on the blocking-I/O pool.
Task<Result<void, ClipMediaError>> merge(QString path);

// The number of audio tracks of a movie, read on the blocking-I/O pool.
Task<Result<int, ClipMediaError>> audioTrackCount(QString path);

} // namespace RecordingAudioMix

} // namespace vistrel
