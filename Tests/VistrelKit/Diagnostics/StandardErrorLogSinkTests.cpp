#include "VistrelKit/Diagnostics/StandardErrorLogSink.h"

#include <QTemporaryFile>

#include <gtest/gtest.h>

#include <cstdio>
#include <unistd.h>

namespace vistrel {
namespace {

// Runs `write` with standard error sent to a file and returns what reached it.
template <class Write>
std::string standardErrorOf(Write&& write) {
    QTemporaryFile capture;
    EXPECT_TRUE(capture.open());
    std::fflush(stderr);
    const int saved = dup(STDERR_FILENO);
    dup2(capture.handle(), STDERR_FILENO);
    write();
    std::fflush(stderr);
    dup2(saved, STDERR_FILENO);
    close(saved);
    capture.seek(0);
    return capture.readAll().toStdString();
}

TEST(StandardErrorLogSink, WritesOneLinePerMessageFromTheMinimumLevelUp) {
    StandardErrorLogSink sink(LogLevel::info);

    const std::string written = standardErrorOf([&] {
        sink.write(LogLevel::debug, "com.brennick.vistrel", "Performance", "begin Render id=1");
        sink.write(LogLevel::info, "com.brennick.vistrel", "Performance", "Render 1.235 ms");
        sink.write(LogLevel::error, "com.brennick.vistrel", "Library", "index damaged");
    });

    EXPECT_EQ(written, "[com.brennick.vistrel:Performance] info: Render 1.235 ms\n"
                       "[com.brennick.vistrel:Library] error: index damaged\n");
}

} // namespace
} // namespace vistrel
