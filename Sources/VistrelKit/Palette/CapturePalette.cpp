#include "VistrelKit/Palette/CapturePalette.h"

#include "VistrelKit/Foundation/Json.h"
#include "VistrelKit/Localisation/L10n.h"

namespace vistrel {

namespace {

enum class Form { complete, remembered };

OrderedJson encoded(const CapturePalette::Configuration& configuration, Form form) {
    OrderedJson json = OrderedJson::object();
    json["mode"] = rawValueJson(configuration.mode);
    json["delay"] = static_cast<int>(configuration.delay);
    if (form == Form::complete)
        json["microphone"] = configuration.microphone;
    json["showsPointer"] = configuration.showsPointer;
    // The complete form puts the recording first; the remembered one last.
    if (form == Form::complete && configuration.recording)
        json["recording"] = configuration.recording->toJson();
    if (configuration.regionPreset)
        json["regionPreset"] = configuration.regionPreset->toJson();
    if (configuration.windowOptions)
        json["windowOptions"] = configuration.windowOptions->toJson();
    if (form == Form::remembered && configuration.recording)
        json["recording"] = configuration.recording->toJson();
    return json;
}

CapturePalette::Configuration decoded(const OrderedJson& json, Form form) {
    CapturePalette::Configuration configuration;
    configuration.mode = readRawValue<CapturePalette::Mode>(requiredField(json, "mode"));
    const auto delay = CapturePalette::delayOfSeconds(readInt64(requiredField(json, "delay")));
    if (!delay)
        throw JsonDecodeError("unknown delay");
    configuration.delay = *delay;
    if (form == Form::complete)
        configuration.microphone = readBool(requiredField(json, "microphone"));
    configuration.showsPointer = readBool(requiredField(json, "showsPointer"));
    if (const OrderedJson* preset = presentField(json, "regionPreset"))
        configuration.regionPreset = CaptureRegionPreset::fromJson(*preset);
    if (const OrderedJson* options = presentField(json, "windowOptions"))
        configuration.windowOptions = WindowCaptureOptions::fromJson(*options);
    if (const OrderedJson* recording = presentField(json, "recording"))
        configuration.recording = RecordingConfiguration::fromJson(*recording);
    return configuration;
}

} // namespace

std::optional<CapturePalette::Delay> CapturePalette::delayOfSeconds(std::int64_t seconds) {
    for (const Delay candidate : allDelays)
        if (static_cast<std::int64_t>(candidate) == seconds)
            return candidate;
    return std::nullopt;
}

Result<void, CapturePalette::Failure>
CapturePalette::Configuration::validate(bool microphoneSupported) const {
    if (recording)
        if (const auto checked = recording->validated(); !checked)
            return failure(Failure(checked.error()));
    if (regionPreset)
        if (const auto checked = regionPreset->validated(); !checked)
            return failure(Failure(checked.error()));
    if (windowOptions)
        if (const auto checked = windowOptions->validated(); !checked)
            return failure(Failure(checked.error()));
    if (microphone) {
        if (!isRecording(mode))
            return failure(Failure(ValidationError::microphoneRequiresRecording));
        if (!microphoneSupported)
            return failure(Failure(ValidationError::microphoneUnsupported));
    }
    return {};
}

std::optional<QByteArray> CapturePalette::Configuration::rememberedData() const {
    return JsonText::serialize(encoded(*this, Form::remembered)).toOptional();
}

CapturePalette::Configuration
CapturePalette::Configuration::restored(const std::optional<QByteArray>& data) {
    if (!data)
        return {};
    const auto json = JsonText::parseOrdered(*data);
    if (!json || !json->is_object())
        return {};
    const auto configuration = decodeJson([&] { return decoded(*json, Form::remembered); });
    // A record that breaks the rules of what it carries would refuse every confirmation; the
    // microphone is off here, so only those rules can fail.
    if (!configuration || !configuration->validate(false))
        return {};
    return *configuration;
}

OrderedJson CapturePalette::Configuration::toJson() const {
    return encoded(*this, Form::complete);
}

CapturePalette::Configuration CapturePalette::Configuration::fromJson(const OrderedJson& json) {
    return decoded(json, Form::complete);
}

CapturePalette::CapturePalette()
    : CapturePalette(Configuration()) {
}

bool CapturePalette::open() {
    if (m_phase != Phase::closed && m_phase != Phase::dispatched)
        return false;
    m_phase = Phase::ready;
    return true;
}

bool CapturePalette::configure(Configuration configuration) {
    if (m_phase != Phase::ready)
        return false;
    m_configuration = std::move(configuration);
    return true;
}

Result<std::optional<CapturePalette::Request>, CapturePalette::Failure>
CapturePalette::beginExecution(bool microphoneSupported) {
    if (m_phase != Phase::ready)
        return std::optional<Request>();
    if (const auto valid = m_configuration.validate(microphoneSupported); !valid)
        return failure(valid.error());
    m_pending = Request{QUuid::createUuid(), m_configuration};
    m_phase = Phase::dispatching;
    return m_pending;
}

std::optional<CapturePalette::Configuration> CapturePalette::complete(const QUuid& id) {
    if (m_phase != Phase::dispatching || !m_pending || m_pending->id != id)
        return std::nullopt;
    Configuration configuration = m_pending->configuration;
    m_pending.reset();
    m_phase = Phase::dispatched;
    return configuration;
}

bool CapturePalette::cancel() {
    if (m_phase != Phase::ready && m_phase != Phase::dispatching)
        return false;
    m_pending.reset();
    m_phase = Phase::closed;
    return true;
}

const QString& errorDescription(const CapturePalette::Failure& failure) {
    if (const auto* clip = std::get_if<ClipFailure>(&failure))
        return errorDescription(*clip);
    if (const auto* document = std::get_if<DocumentFailure>(&failure))
        return errorDescription(*document);
    return std::get<CapturePalette::ValidationError>(failure) ==
                   CapturePalette::ValidationError::microphoneUnsupported
               ? L10n::clipMicrophoneUnsupported()
               : L10n::clipInvalid();
}

} // namespace vistrel
