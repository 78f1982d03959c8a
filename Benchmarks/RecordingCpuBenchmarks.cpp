// The CPU a recording costs beside its yardstick in the same run, both as children on this
// display with moving content: our recording of the whole display at 30 fps, balanced quality,
// for 20 s, and `ffmpeg -f x11grab ... -c:v libx264 -preset ultrafast -bf 0` at the same bit
// rate. The target: at most 1.0 times the yardstick's CPU, with 0 frames dropped and as many
// frames written. Run on a
// 1920x1080 display, and on a 3840x2160 one (XVFB_SCREEN) for the 4K figure.

#include "VistrelKit/Recording/RecordingConfiguration.h"

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QScreen>
#include <QString>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

using namespace vistrel;

namespace {

constexpr int recordedSeconds = 20;

struct ChildCost {
    double cpuSeconds = 0;
    std::string output;
    int status = -1;
};

// Runs a program to its end and measures the CPU it and its threads used.
ChildCost runMeasured(const std::vector<std::string>& arguments) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return {};
    const pid_t child = fork();
    if (child == 0) {
        dup2(pipeEnds[1], STDOUT_FILENO);
        close(pipeEnds[0]);
        std::vector<char*> argv;
        for (const std::string& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    close(pipeEnds[1]);
    ChildCost cost;
    char buffer[4096];
    for (ssize_t got; (got = read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
        cost.output.append(buffer, std::size_t(got));
    close(pipeEnds[0]);
    rusage usage{};
    wait4(child, &cost.status, 0, &usage);
    cost.cpuSeconds = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                      double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    return cost;
}

// The moving square, for as long as it lives.
struct Motion {
    Motion() {
        pid = fork();
        if (pid == 0) {
            const std::string program =
                (QCoreApplication::applicationDirPath() + "/vistrel-motion-child").toStdString();
            execl(program.c_str(), program.c_str(), nullptr);
            _exit(127);
        }
    }
    ~Motion() {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    pid_t pid;
};

// The video frames a movie holds, as ffprobe counts them: a grab loop that falls behind
// writes fewer, and must not pass for a cheaper one.
double videoFrames(const std::string& movie) {
    const ChildCost probe =
        runMeasured({"ffprobe", "-v", "error", "-select_streams", "v:0", "-count_packets",
                     "-show_entries", "stream=nb_read_packets", "-of", "csv=p=0", movie});
    return probe.status == 0 ? std::stod("0" + probe.output) : -1;
}

QSize displaySize() {
    return QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->size() : QSize();
}

void recordingCost(benchmark::State& state, bool yardstick) {
    const QSize size = displaySize();
    if (size.isEmpty()) {
        state.SkipWithError("no display");
        return;
    }
    const Motion motion;
    QTemporaryDir folder;
    const std::int64_t bitrate =
        RecordingConfiguration{}.bitrate({std::int64_t(size.width()), std::int64_t(size.height())});
    const std::string movie =
        QDir(folder.path()).filePath(yardstick ? "yardstick.mp4" : "ours.mp4").toStdString();
    for (auto _ : state) {
        ChildCost cost;
        if (yardstick) {
            cost = runMeasured(
                {"ffmpeg",      "-v",
                 "error",       "-y",
                 "-f",          "x11grab",
                 "-framerate",  "30",
                 "-video_size", std::to_string(size.width()) + "x" + std::to_string(size.height()),
                 "-i",          qgetenv("DISPLAY").toStdString(),
                 "-t",          std::to_string(recordedSeconds),
                 "-c:v",        "libx264",
                 "-preset",     "ultrafast",
                 "-bf",         "0",
                 "-b:v",        std::to_string(bitrate),
                 movie});
        } else {
            cost =
                runMeasured({(QCoreApplication::applicationDirPath() + "/vistrel-recording-child")
                                 .toStdString(),
                             std::to_string(recordedSeconds), movie});
            const QRegularExpressionMatch dropped =
                QRegularExpression("dropped=(\\d+)").match(QString::fromStdString(cost.output));
            state.counters["dropped_frames"] =
                dropped.hasMatch() ? dropped.captured(1).toDouble() : -1;
        }
        if (cost.status != 0)
            state.SkipWithError("the recording failed");
        state.counters["cpu_seconds"] = cost.cpuSeconds;
        state.counters["frames"] = videoFrames(movie);
    }
    state.counters["width"] = size.width();
}

void BM_RecordingCpuOurs(benchmark::State& state) {
    recordingCost(state, false);
}
BENCHMARK(BM_RecordingCpuOurs)->Iterations(1)->Unit(benchmark::kSecond);

void BM_RecordingCpuYardstickFfmpegX11grab(benchmark::State& state) {
    recordingCost(state, true);
}
BENCHMARK(BM_RecordingCpuYardstickFfmpegX11grab)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
