#include "App/Palette/CapturePaletteController.h"

#include "App/Palette/CapturePaletteBar.h"
#include "Platform/Audio/AudioInputs.h"
#include "Platform/Session/SystemSessionEvents.h"
#include "VistrelKit/Foundation/UserDefaults.h"

#include <QCoreApplication>

#include <algorithm>

namespace vistrel {

namespace {

const QString& key() {
    static const QString name = QString::fromLatin1(CapturePaletteController::defaultsKey);
    return name;
}

} // namespace

CapturePaletteController::CapturePaletteController()
    : CapturePaletteController(Sources()) {
}

CapturePaletteController::CapturePaletteController(Sources sources, QObject* parent)
    : QObject(parent)
    , m_microphoneSupported(sources.microphoneSupported.value_or(AudioInputs::exist()))
    , m_save(std::move(sources.save)) {
    if (!sources.load)
        sources.load = [] { return UserDefaults::standard().data(key()); };
    if (!m_save)
        m_save = [](const QByteArray& data) {
            (void)UserDefaults::standard().set(key(), UserDefaultsValue(data));
        };
    m_model = CapturePalette(CapturePalette::Configuration::restored(sources.load()));

    SessionEvents* events = sources.sessionEvents;
    if (!events) {
        m_ownSessionEvents = std::make_unique<SystemSessionEvents>();
        events = m_ownSessionEvents.get();
    }
    for (const auto signal : {&SessionEvents::willSleep, &SessionEvents::screensDidSleep,
                              &SessionEvents::sessionDidResignActive})
        connect(events, signal, this, &CapturePaletteController::interrupt);
    if (QCoreApplication* application = QCoreApplication::instance())
        connect(application, &QCoreApplication::aboutToQuit, this,
                &CapturePaletteController::interrupt);
}

CapturePaletteController::~CapturePaletteController() = default;

bool CapturePaletteController::show(bool presentUI) {
    if (isApplicationBusy() || !m_model.open())
        return false;
    // A remembered mode the application cannot run now gives way to the default one.
    if (!offersMode(m_model.configuration().mode)) {
        CapturePalette::Configuration configuration = m_model.configuration();
        configuration.mode = CapturePalette::Configuration().mode;
        configuration.microphone = false;
        m_model.configure(configuration);
    }
    if (presentUI && onPresent)
        onPresent();
    return true;
}

bool CapturePaletteController::configure(const CapturePalette::Configuration& configuration) {
    if (!m_model.configure(configuration))
        return false;
    if (configuration.validate(m_microphoneSupported))
        if (const auto data = configuration.rememberedData())
            m_save(*data);
    std::erase_if(m_bars, [](const QPointer<CapturePaletteBar>& bar) { return bar.isNull(); });
    for (const QPointer<CapturePaletteBar>& bar : m_bars)
        bar->refresh(true);
    if (onConfigurationChanged)
        onConfigurationChanged();
    return true;
}

bool CapturePaletteController::execute() {
    if (!allowsExecution() || isApplicationBusy() || !offersMode(m_model.configuration().mode))
        return false;
    const auto begun = m_model.beginExecution(m_microphoneSupported);
    if (!begun) {
        if (onError)
            onError(begun.error());
        return false;
    }
    const std::optional<CapturePalette::Request>& request = *begun;
    if (!request)
        return false;
    if (const auto data = request->configuration.rememberedData())
        m_save(*data);
    const auto configuration = m_model.complete(request->id);
    if (!configuration)
        return false;
    closeEveryOptions();
    if (onExecute)
        onExecute(*configuration);
    return true;
}

bool CapturePaletteController::dismissPending() {
    if (!m_model.cancel())
        return false;
    closeEveryOptions();
    return true;
}

CapturePaletteBar* CapturePaletteController::makeBar(std::function<void()> commit,
                                                     QWidget* parent) {
    auto* bar = new CapturePaletteBar(this, std::move(commit), parent);
    m_bars.emplace_back(bar);
    return bar;
}

void CapturePaletteController::closeEveryOptions() {
    for (const QPointer<CapturePaletteBar>& bar : m_bars)
        if (bar)
            bar->closeOptions();
}

void CapturePaletteController::interrupt() {
    if (dismissPending() && onInterrupted)
        onInterrupted();
}

} // namespace vistrel
