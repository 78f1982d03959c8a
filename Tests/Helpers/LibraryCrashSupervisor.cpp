// Kills library writers at random points and checks after each kill that every shot reported
// stored still loads, at its reported revision or a later one.
//
//     LibraryCrashSupervisor <root> <rounds> <seed>
//
// The supervisor itself starts no thread, so it may fork: each round forks a writer that
// checkpoints edits of a few shots without end, reporting each checkpoint that returned, then
// kills it with SIGKILL and forks a reader over the library, which clears the debris as a launch
// does and then finds no temporary file and no folder without a manifest. Exit status 0 when
// every round read back, 1 with the reason, the round and the seed on standard error otherwise.

#include "VistrelKit/Foundation/FileIO.h"
#include "VistrelKit/Foundation/Json.h"
#include "VistrelKit/Library/DocumentStore.h"
#include "VistrelKit/Runtime/EventLoop.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QFileInfo>
#include <QImage>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace vistrel;

namespace {

constexpr int shotCount = 3;

using Revisions = std::map<std::string, std::uint64_t>;

// Enough annotations that a manifest takes a while to write, so kills land inside writes.
ShotDocument editedShot(ShotDocument document) {
    ++document.revision;
    document.title = QStringLiteral("Revision %1").arg(document.revision);
    document.edits.annotations.clear();
    for (int index = 0; index < 60 + int(document.revision % 40); ++index) {
        Annotation annotation(AnnotationKind::rectangle);
        annotation.points = {{double(index % 40), 2}, {double(index % 40 + 10), 20}};
        annotation.lineWidth = 4;
        annotation.fontSize = 18;
        document.edits.annotations.push_back(annotation);
    }
    document.modifiedAt = QDateTime::currentDateTimeUtc();
    return document;
}

// New shots first, then the stored ones least recently edited first: the first report of a
// round goes to the shot that waited longest, so within a few rounds every shot has one.
std::vector<ShotDocument> shotsToEdit(DocumentStore& store) {
    const std::vector<ShotDocument> newestFirst =
        runUntilComplete(store.list(DocumentStore::Trash::included)).value();
    std::vector<ShotDocument> shots;
    while (int(shots.size() + newestFirst.size()) < shotCount)
        shots.push_back(ShotDocument::make(QUuid::createUuid(), QStringLiteral("Shot"), {64, 48}));
    shots.insert(shots.end(), newestFirst.rbegin(), newestFirst.rend());
    return shots;
}

[[noreturn]] void write(const char* root, int output) {
    int argc = 1;
    char name[] = "writer";
    char* argv[] = {name, nullptr};
    QCoreApplication application(argc, argv);
    const auto store = DocumentStore::make(QString::fromLocal8Bit(root)).value();
    std::vector<ShotDocument> shots = shotsToEdit(*store);
    QImage image(64, 48, QImage::Format_ARGB32);
    image.fill(Qt::darkCyan);
    for (std::size_t next = 0;; next = (next + 1) % shots.size()) {
        shots[next] = editedShot(shots[next]);
        const ShotDocument& shot = shots[next];
        const RenderSnapshot snapshot(ImageAsset::fromImage(image, shot.id).value(), shot,
                                      DocumentAssets::empty());
        if (const auto stored = runUntilComplete(store->checkpoint(snapshot)); !stored) {
            std::fprintf(stderr, "the checkpoint of shot %s revision %llu failed: %s\n",
                         encodeUuid(shot.id).c_str(),
                         static_cast<unsigned long long>(shot.revision),
                         qPrintable(errorDescription(stored.error())));
            ::_exit(3);
        }
        const std::string line =
            "stored " + encodeUuid(shot.id) + " " + std::to_string(shot.revision) + "\n";
        if (::write(output, line.data(), line.size()) != ssize_t(line.size()))
            ::_exit(3);
    }
}

// The first temporary file or folder without a manifest under the library, if any.
QString debrisIn(const QString& root) {
    QDirIterator entries(root,
                         QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                         QDirIterator::Subdirectories);
    while (entries.hasNext()) {
        const QFileInfo entry(entries.next());
        if (FileIO::isTemporaryName(entry.fileName()) ||
            entry.fileName().startsWith(QStringLiteral(".stage-")))
            return entry.filePath();
        if (entry.isDir() && entry.path() == root &&
            !QFileInfo::exists(entry.filePath() + "/document.json") &&
            !QFileInfo::exists(entry.filePath() + "/document.previous.json"))
            return entry.filePath();
    }
    return {};
}

[[noreturn]] void read(const char* root, const Revisions& revisions) {
    int argc = 1;
    char name[] = "reader";
    char* argv[] = {name, nullptr};
    QCoreApplication application(argc, argv);
    const auto store = DocumentStore::make(QString::fromLocal8Bit(root)).value();
    if (!runUntilComplete(store->clearDebris())) {
        std::fprintf(stderr, "the debris could not be cleared\n");
        ::_exit(1);
    }
    if (const QString debris = debrisIn(store->root()); !debris.isEmpty()) {
        std::fprintf(stderr, "debris left: %s\n", qPrintable(debris));
        ::_exit(1);
    }
    for (const auto& [id, revision] : revisions) {
        const auto snapshot = runUntilComplete(store->loadSnapshot(*decodeUuid(id)));
        if (!snapshot) {
            std::fprintf(stderr, "stored shot %s revision %llu did not load: %s\n", id.c_str(),
                         static_cast<unsigned long long>(revision),
                         qPrintable(errorDescription(snapshot.error())));
            ::_exit(1);
        }
        if (snapshot->document().revision < revision) {
            std::fprintf(stderr, "stored shot %s revision %llu read back at revision %llu\n",
                         id.c_str(), static_cast<unsigned long long>(revision),
                         static_cast<unsigned long long>(snapshot->document().revision));
            ::_exit(1);
        }
    }
    ::_exit(0);
}

// Reads the writer's reports until `count` lines have come; false when the writer ended.
bool readReports(int input, int count, std::string& output) {
    while (std::count(output.begin(), output.end(), '\n') < count) {
        char buffer[4096];
        const ssize_t read = ::read(input, buffer, sizeof buffer);
        if (read <= 0)
            return false;
        output.append(buffer, std::size_t(read));
    }
    return true;
}

void drain(int input, std::string& output) {
    char buffer[4096];
    for (ssize_t read; (read = ::read(input, buffer, sizeof buffer)) > 0;)
        output.append(buffer, std::size_t(read));
}

void collect(const std::string& output, Revisions& revisions) {
    std::size_t start = 0;
    for (std::size_t end; (end = output.find('\n', start)) != std::string::npos; start = end + 1) {
        char id[64];
        unsigned long long revision = 0;
        if (std::sscanf(output.c_str() + start, "stored %63s %llu", id, &revision) == 2)
            revisions[id] = revision;
    }
}

} // namespace

int main(int argc, char* argv[]) {
    if (argc != 4)
        return 64;
    const char* root = argv[1];
    const int rounds = std::atoi(argv[2]);
    const char* seed = argv[3];
    std::mt19937 random(unsigned(std::strtoul(seed, nullptr, 10)));
    Revisions revisions;

    for (int round = 0; round < rounds; ++round) {
        int pipeEnds[2];
        if (::pipe(pipeEnds) != 0)
            return 1;
        const pid_t writer = ::fork();
        if (writer == 0) {
            ::close(pipeEnds[0]);
            write(root, pipeEnds[1]);
        }
        ::close(pipeEnds[1]);
        std::string output;
        const int reports = std::uniform_int_distribution(1, 4)(random);
        const bool running = readReports(pipeEnds[0], reports, output);
        // Somewhere inside the next checkpoint or one of the few after it.
        const int delay = std::uniform_int_distribution(0, 40'000)(random);
        const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(delay);
        while (running && std::chrono::steady_clock::now() < until) {
        }
        ::kill(writer, SIGKILL);
        int status = 0;
        ::waitpid(writer, &status, 0);
        drain(pipeEnds[0], output);
        ::close(pipeEnds[0]);
        if (!running) {
            std::fprintf(stderr, "round %d of seed %s: the writer ended by itself\n", round, seed);
            return 1;
        }
        collect(output, revisions);

        const pid_t reader = ::fork();
        if (reader == 0)
            read(root, revisions);
        ::waitpid(reader, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            std::fprintf(stderr,
                         "round %d of seed %s (writer killed %d us after report %d, %zu reports "
                         "in all): the library did not read back\n",
                         round, seed, delay, reports,
                         std::size_t(std::count(output.begin(), output.end(), '\n')));
            return 1;
        }
    }
    std::printf("rounds %d shots %zu\n", rounds, revisions.size());
    return 0;
}
