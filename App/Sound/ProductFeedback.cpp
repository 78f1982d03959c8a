#include "App/Sound/ProductFeedback.h"

#include "Platform/Audio/FeedbackAudioModule.h"
#include "VistrelKit/Foundation/UserDefaults.h"
#include "VistrelKit/Runtime/MainExecutor.h"

#include <QCoreApplication>

#include <array>
#include <optional>

namespace vistrel {

namespace {

using Event = ProductFeedback::Event;

FeedbackPlaybackRequest request(Event event, double now) {
    switch (event) {
    case Event::captureEntered:
        return {FeedbackCue::click, now, 0.18f, 0};
    case Event::selectionBegan:
        return {FeedbackCue::click, now, 0.23f, 0};
    case Event::captureCompleted:
        return {FeedbackCue::shutter, now, 0.28f, 2};
    case Event::copied:
        return {FeedbackCue::click, now, 0.28f, 1};
    case Event::saved:
        return {FeedbackCue::shutter, now, 0.20f, 2};
    case Event::selectedTool:
        return {FeedbackCue::click, now, 0.12f, 0};
    }
    return {};
}

struct State {
    std::optional<ProductFeedback::Host> host;
    // When each event was last let through, by the event's number: an event costs no
    // allocation.
    std::array<std::optional<double>, std::size_t(Event::selectedTool) + 1> lastRequests;
    // What the command line and the environment allow, read at the first event: both stay as
    // the process started, and reading them costs more than the rest of an event.
    std::optional<bool> startPermits;
    std::unique_ptr<FeedbackPlaybackQueue> playback;
    int submittedRequestCount = 0;
    std::function<bool()> recordingMayBeActive;
};

void releasePlayback();

State& state() {
    static State state = [] {
        qAddPostRoutine(releasePlayback);
        return State();
    }();
    return state;
}

const ProductFeedback::Host& host() {
    State& current = state();
    if (!current.host)
        current.host =
            ProductFeedback::Host::production(UserDefaults::open(UserDefaults::standardFilePath()));
    return *current.host;
}

bool processPermitsPlayback() {
    State& current = state();
    if (!current.startPermits)
        current.startPermits = ProductFeedback::permitsPlayback(
            ActivationPolicy::Kind::regular, QCoreApplication::arguments(),
            QProcessEnvironment::systemEnvironment());
    return *current.startPermits &&
           ActivationPolicy::shared().current() != ActivationPolicy::Kind::prohibited;
}

// The queue's thread ends before the application object it started under.
void releasePlayback() {
    state().playback.reset();
}

} // namespace

ProductFeedback::Host ProductFeedback::Host::production(std::shared_ptr<UserDefaults> defaults) {
    return {std::move(defaults), &FeedbackPlaybackQueue::uptime,
            [] { return FeedbackAudioModule::make(FeedbackAudioModule::shippedLocations()); }};
}

void ProductFeedback::install(Host host) {
    assertOnMainThread();
    state() = {};
    state().host = std::move(host);
}

bool ProductFeedback::isSoundEnabled() {
    const Host& current = host();
    return !current.defaults ||
           current.defaults->boolValue(QStringLiteral("feedbackSoundsEnabled")).value_or(true);
}

bool ProductFeedback::permitsPlayback(ActivationPolicy::Kind policy, const QStringList& arguments,
                                      const QProcessEnvironment& environment) {
    if (policy == ActivationPolicy::Kind::prohibited)
        return false;
    for (const QString& argument : arguments)
        if (argument.startsWith(QLatin1String("--self-test")) || argument == "--design-review" ||
            argument == "--sample" || argument == "--disable-feedback-sounds")
            return false;
    // Test harnesses mark their processes so.
    if (environment.contains(QStringLiteral("XCTestConfigurationFilePath")) ||
        environment.contains(QStringLiteral("XCTestBundlePath")))
        return false;
    return environment.value(QStringLiteral("XCODE_RUNNING_FOR_PREVIEWS")) != "1" &&
           environment.value(QStringLiteral("VISTREL_DISABLE_SOUND")) != "1";
}

void ProductFeedback::prepare() {
    assertOnMainThread();
    State& current = state();
    if (current.playback || !isSoundEnabled() || !processPermitsPlayback())
        return;
    current.playback = std::make_unique<FeedbackPlaybackQueue>(host().makeBackend, host().now);
    current.playback->preload();
}

void ProductFeedback::silenceWhile(std::function<bool()> recordingMayBeActive) {
    assertOnMainThread();
    state().recordingMayBeActive = std::move(recordingMayBeActive);
}

void ProductFeedback::raise(Event event) {
    assertOnMainThread();
    State& current = state();
    if ((current.recordingMayBeActive && current.recordingMayBeActive()) || !isSoundEnabled() ||
        !processPermitsPlayback())
        return;
    const double now = host().now();
    std::optional<double>& last = current.lastRequests[std::size_t(event)];
    if (last && now - *last < throttleInterval)
        return;
    last = now;
    prepare();
    ++current.submittedRequestCount;
    if (current.playback)
        current.playback->enqueue(request(event, now));
}

int ProductFeedback::submittedRequestCount() {
    return state().submittedRequestCount;
}

FeedbackPlaybackQueue* ProductFeedback::playback() {
    return state().playback.get();
}

} // namespace vistrel
