#include "App/Intents/VistrelIntents.h"

#include "App/Intents/AppAutomationBridge.h"

#include "VistrelKit/Automation/AutomationCommandRouter.h"
#include "VistrelKit/Foundation/Json.h"
#include "VistrelKit/Localisation/L10n.h"

#include <limits>

namespace vistrel::VistrelIntents {

namespace {

using Action = AutomationRequest::Action;
using Mode = AutomationRequest::CaptureMode;

const QString applicationName = QStringLiteral("Ombrix");

[[noreturn]] void refuse() {
    throw AutomationError(AutomationFailure::invalid);
}

std::vector<std::pair<QVariant, QString>> modeOptions() {
    return {{QStringLiteral("region"), QStringLiteral("Area")},
            {QStringLiteral("window"), QStringLiteral("Window")},
            {QStringLiteral("all"), QStringLiteral("All Displays")},
            {QStringLiteral("previous"), QStringLiteral("Previous Region")}};
}

std::vector<std::pair<QVariant, QString>> delayOptions() {
    return {{0, QStringLiteral("No Delay")},
            {5, QStringLiteral("5 Seconds")},
            {10, QStringLiteral("10 Seconds")}};
}

Parameter documentParameter() {
    return {QStringLiteral("documentID"),
            QStringLiteral("Capture Document ID"),
            QStringLiteral("s"),
            {},
            {}};
}

// An integer of any width the bus carries; nothing else passes.
std::optional<std::int64_t> integer(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::UChar:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
        return value.toLongLong();
    case QMetaType::ULong:
    case QMetaType::ULongLong:
        if (value.toULongLong() > std::uint64_t(std::numeric_limits<std::int64_t>::max()))
            return std::nullopt;
        return std::int64_t(value.toULongLong());
    default:
        return std::nullopt;
    }
}

// The parameters by name, each read once; a name the intent does not take is refused.
class Reader {
public:
    Reader(const QVariantMap& parameters, Intent intent)
        : m_parameters(parameters) {
        const auto& all = descriptions();
        const auto description =
            std::find_if(all.begin(), all.end(), [&](const auto& d) { return d.intent == intent; });
        for (const QString& name : parameters.keys()) {
            const auto& taken = description->parameters;
            if (std::none_of(taken.begin(), taken.end(),
                             [&](const Parameter& p) { return p.name == name; }))
                refuse();
        }
    }

    std::optional<std::int64_t> integerValue(const QString& name) const {
        if (!m_parameters.contains(name))
            return std::nullopt;
        const auto value = integer(m_parameters.value(name));
        if (!value)
            refuse();
        return value;
    }
    std::optional<QString> textValue(const QString& name) const {
        if (!m_parameters.contains(name))
            return std::nullopt;
        const QVariant value = m_parameters.value(name);
        if (value.typeId() != QMetaType::QString)
            refuse();
        return value.toString();
    }
    std::optional<bool> booleanValue(const QString& name) const {
        if (!m_parameters.contains(name))
            return std::nullopt;
        const QVariant value = m_parameters.value(name);
        if (value.typeId() != QMetaType::Bool)
            refuse();
        return value.toBool();
    }

private:
    const QVariantMap& m_parameters;
};

AutomationRequest made(Action action) {
    AutomationRequest request;
    request.id = QUuid::createUuid();
    request.action = action;
    return request;
}

AutomationRequest captureRequest(const Reader& reader) {
    AutomationRequest request = made(Action::capture);
    const QString mode =
        reader.textValue(QStringLiteral("mode")).value_or(QStringLiteral("region"));
    request.captureMode = fromRawValue<Mode>(mode.toStdString());
    if (!request.captureMode)
        refuse();
    const std::int64_t delay = reader.integerValue(QStringLiteral("delay")).value_or(0);
    if (delay != 0 && delay != 5 && delay != 10)
        refuse();
    request.delaySeconds = delay;
    const auto width = reader.integerValue(QStringLiteral("pixelWidth"));
    const auto height = reader.integerValue(QStringLiteral("pixelHeight"));
    if (width.has_value() != height.has_value())
        refuse();
    // Unchecked here: the router's validation holds them to the request's limits.
    if (width)
        request.regionPreset =
            CaptureRegionPreset{CaptureRegionPreset::Kind::fixedPixels, *width, *height};
    return request;
}

AutomationRequest documentRequest(Action action, const Reader& reader) {
    AutomationRequest request = made(action);
    if (const auto text = reader.textValue(QStringLiteral("documentID"))) {
        request.documentID = decodeUuid(text->toStdString());
        if (!request.documentID)
            refuse();
    }
    return request;
}

Json parameterJson(const Parameter& parameter) {
    Json json{{"name", parameter.name.toStdString()},
              {"title", parameter.title.toStdString()},
              {"signature", parameter.signature.toStdString()}};
    auto valueJson = [](const QVariant& value) -> Json {
        if (value.typeId() == QMetaType::Bool)
            return value.toBool();
        if (value.typeId() == QMetaType::Int)
            return value.toInt();
        return value.toString().toStdString();
    };
    if (parameter.defaultValue.isValid())
        json["default"] = valueJson(parameter.defaultValue);
    if (!parameter.options.empty()) {
        Json options = Json::array();
        for (const auto& [value, text] : parameter.options)
            options.push_back({{"value", valueJson(value)}, {"title", text.toStdString()}});
        json["options"] = std::move(options);
    }
    return json;
}

QString methodOf(Intent intent) {
    for (const Description& description : descriptions())
        if (description.intent == intent)
            return description.method;
    return {};
}

} // namespace

const std::vector<Description>& descriptions() {
    static const std::vector<Description> all{
        {Intent::captureWithVistrel,
         QStringLiteral("CaptureWithVistrel"),
         QStringLiteral("Capture with Ombrix"),
         {{QStringLiteral("mode"), QStringLiteral("Capture Mode"), QStringLiteral("s"),
           QStringLiteral("region"), modeOptions()},
          {QStringLiteral("pixelWidth"),
           QStringLiteral("Pixel Width"),
           QStringLiteral("x"),
           {},
           {}},
          {QStringLiteral("pixelHeight"),
           QStringLiteral("Pixel Height"),
           QStringLiteral("x"),
           {},
           {}},
          {QStringLiteral("delay"), QStringLiteral("Delay"), QStringLiteral("i"), 0,
           delayOptions()}}},
        {Intent::readActiveCaptureText,
         QStringLiteral("ReadActiveCaptureText"),
         QStringLiteral("Read Text from Active Capture"),
         {documentParameter()}},
        {Intent::copyActiveCapture,
         QStringLiteral("CopyActiveCapture"),
         QStringLiteral("Copy Active Capture"),
         {documentParameter()}},
        {Intent::referenceVisibility,
         QStringLiteral("ReferenceVisibility"),
         QStringLiteral("Show or Hide References"),
         {{QStringLiteral("hidden"), QStringLiteral("Hidden"), QStringLiteral("b"), false, {}}}},
        {Intent::openCaptureLibrary,
         QStringLiteral("OpenCaptureLibrary"),
         QStringLiteral("Open Ombrix Library"),
         {}},
        {Intent::openCaptureExport,
         QStringLiteral("OpenCaptureExport"),
         QStringLiteral("Open Capture Export Dialog"),
         {}},
        {Intent::cancelCaptureSelection,
         QStringLiteral("CancelCaptureSelection"),
         QStringLiteral("Cancel Capture Selection"),
         {}},
    };
    return all;
}

const std::vector<Shortcut>& shortcuts() {
    static const std::vector<Shortcut> all{
        {Intent::captureWithVistrel, QStringLiteral("Capture with ") + applicationName,
         QStringLiteral("Capture"), QStringLiteral("camera.viewfinder")},
        {Intent::readActiveCaptureText, QStringLiteral("Read capture text with ") + applicationName,
         QStringLiteral("Read Text"), QStringLiteral("text.viewfinder")},
        {Intent::openCaptureLibrary,
         QStringLiteral("Open ") + applicationName + QStringLiteral(" library"),
         QStringLiteral("Library"), QStringLiteral("photo.on.rectangle")},
    };
    return all;
}

QString describedAsJson() {
    Json intents = Json::array();
    for (const Description& description : descriptions()) {
        Json parameters = Json::array();
        for (const Parameter& parameter : description.parameters)
            parameters.push_back(parameterJson(parameter));
        intents.push_back({{"method", description.method.toStdString()},
                           {"title", description.title.toStdString()},
                           {"parameters", std::move(parameters)}});
    }
    Json phrases = Json::array();
    for (const Shortcut& shortcut : shortcuts())
        phrases.push_back({{"method", methodOf(shortcut.intent).toStdString()},
                           {"phrase", shortcut.phrase.toStdString()},
                           {"shortTitle", shortcut.shortTitle.toStdString()},
                           {"systemImageName", shortcut.systemImageName.toStdString()}});
    const auto text = JsonText::serialize(Json{{"intents", intents}, {"shortcuts", phrases}});
    return text ? QString::fromUtf8(*text) : QStringLiteral("{}");
}

AutomationRequest request(Intent intent, const QVariantMap& parameters) {
    const Reader reader(parameters, intent);
    switch (intent) {
    case Intent::captureWithVistrel:
        return captureRequest(reader);
    case Intent::readActiveCaptureText:
        return documentRequest(Action::recognizeText, reader);
    case Intent::copyActiveCapture:
        return documentRequest(Action::copyImage, reader);
    case Intent::referenceVisibility:
        return made(reader.booleanValue(QStringLiteral("hidden")).value_or(false)
                        ? Action::hideReferences
                        : Action::restoreReferences);
    case Intent::openCaptureLibrary:
        return made(Action::library);
    case Intent::openCaptureExport:
        return made(Action::exportDialog);
    case Intent::cancelCaptureSelection:
        return made(Action::cancelCapture);
    }
    refuse();
}

Task<QString> perform(Intent intent, QVariantMap parameters) {
    const AutomationRequest sent = request(intent, parameters);
    AutomationResponse response(sent.id, AutomationResponse::Status::failed,
                                L10n::automationNotReady());
    if (AppAutomationBridge::router)
        response = co_await AppAutomationBridge::router->execute(sent);
    AppAutomationBridge::accepted(response);
    switch (intent) {
    case Intent::captureWithVistrel:
        if (response.documentID)
            co_return QString::fromStdString(encodeUuid(*response.documentID));
        break;
    case Intent::readActiveCaptureText:
        co_return response.text.value_or(QString());
    default:
        break;
    }
    co_return response.json();
}

} // namespace vistrel::VistrelIntents
