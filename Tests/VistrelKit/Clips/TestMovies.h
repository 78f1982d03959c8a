#pragma once

#include "VistrelKit/Clips/ClipSnapshot.h"

#include <QString>
#include <QStringList>

namespace vistrel::testing {

// What a generated test movie holds: a moving test picture, and tones on its audio streams.
struct MovieSpec {
    int width = 160;
    int height = 120;
    double seconds = 1.0;
    int framesPerSecond = 30;
    int videoStreams = 1;
    int audioStreams = 0;
    // H.264 in MP4; otherwise PNG frames in a QuickTime file, for sizes H.264 cannot hold.
    bool h264 = true;
    // The movie's index before its frames, as exports write it.
    bool indexAtFront = false;
    // Frames from one key frame to the next; 0 leaves it to the encoder.
    int keyFrameInterval = 0;
};

// Writes the movie with the ffmpeg tool, failing the test when that fails.
QString makeMovie(const QString& path, const MovieSpec& spec);

// A validated snapshot of the movie as a clip, kept whole.
ClipSnapshot clipOf(const QString& movie, const MovieSpec& spec);

// ffprobe's value of one stream or format entry ("format=duration", "stream=nb_frames").
QString probe(const QString& file, const QString& entry,
              const QString& streams = QStringLiteral("v:0"));

} // namespace vistrel::testing
