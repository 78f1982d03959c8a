#include "Support/EventWait.h"

#include "App/Sound/ProductFeedback.h"
#include "VistrelKit/Foundation/UserDefaults.h"

#include <QProcess>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

namespace vistrel {
namespace {

// What the speaker played, recorded from the monitor of scripts/with-xvfb's null sink as mono
// 16-bit samples.
class SpeakerRecording {
public:
    SpeakerRecording() {
        m_parec.start("parec", {"--device=vistrel_speaker.monitor", "--raw", "--format=s16le",
                                "--rate=48000", "--channels=1", "--latency-msec=10"});
    }
    ~SpeakerRecording() {
        m_parec.terminate();
        m_parec.waitForFinished(5'000);
    }

    // Once the monitor delivers, silence at first.
    bool waitUntilRecording() {
        return testing::waitFor([&] {
            read();
            return !m_samples.empty();
        });
    }
    // Until a sample reaches `level` (of 32,767).
    bool waitForSound(int level) {
        return testing::waitFor([&] {
            read();
            return std::any_of(m_samples.begin(), m_samples.end(),
                               [&](qint16 sample) { return std::abs(sample) >= level; });
        });
    }

private:
    void read() {
        m_bytes += m_parec.readAllStandardOutput();
        const std::size_t count = std::size_t(m_bytes.size()) / sizeof(qint16);
        if (count == 0)
            return;
        const std::size_t known = m_samples.size();
        m_samples.resize(known + count);
        std::memcpy(m_samples.data() + known, m_bytes.constData(), count * sizeof(qint16));
        m_bytes.remove(0, qsizetype(count * sizeof(qint16)));
    }

    QProcess m_parec;
    QByteArray m_bytes;
    std::vector<qint16> m_samples;
};

TEST(FeedbackSoundDesktop, ACopysClickReachesTheSpeaker) {
    if (!qEnvironmentVariableIsSet("PULSE_SERVER")) {
        // CI always has the private PulseAudio of scripts/with-xvfb.
        EXPECT_NE(qgetenv("CI"), "true") << "no PulseAudio to record from";
        GTEST_SKIP();
    }
    SpeakerRecording speaker;
    ASSERT_TRUE(speaker.waitUntilRecording());

    const std::optional<QByteArray> disabled = qEnvironmentVariableIsSet("VISTREL_DISABLE_SOUND")
                                                   ? std::optional(qgetenv("VISTREL_DISABLE_SOUND"))
                                                   : std::nullopt;
    qunsetenv("VISTREL_DISABLE_SOUND");
    // The production player over a clock that stands still: loading the player's module may
    // take longer than a cue may wait on a loaded machine.
    ProductFeedback::Host host = ProductFeedback::Host::production(UserDefaults::inMemory());
    host.now = [] { return 1000.0; };
    ProductFeedback::install(std::move(host));
    ProductFeedback::raise(ProductFeedback::Event::copied);
    // The click peaks near a fifth of full scale at the copy's volume.
    EXPECT_TRUE(speaker.waitForSound(1'000));
    ASSERT_NE(ProductFeedback::playback(), nullptr);
    EXPECT_EQ(ProductFeedback::playback()->state().played, 1);

    ProductFeedback::install({UserDefaults::inMemory(), &FeedbackPlaybackQueue::uptime, {}});
    if (disabled)
        qputenv("VISTREL_DISABLE_SOUND", *disabled);
}

} // namespace
} // namespace vistrel
