#include "VistrelKit/Automation/AutomationResponse.h"

#include "VistrelKit/Foundation/Json.h"

namespace vistrel {

namespace {

bool isAbsent(const Json* field) {
    return !field || field->is_null();
}

} // namespace

QString AutomationResponse::json() const {
    Json object = Json::object();
    if (documentID)
        object["documentID"] = encodeUuid(*documentID);
    if (documentIDs) {
        Json ids = Json::array();
        for (const QUuid& id : *documentIDs)
            ids.push_back(encodeUuid(id));
        object["documentIDs"] = std::move(ids);
    }
    object["message"] = message.toStdString();
    object["replayed"] = replayed;
    object["requestID"] = encodeUuid(requestID);
    object["status"] = rawValueJson(status);
    if (text)
        object["text"] = text->toStdString();
    object["version"] = version;
    const auto bytes = JsonText::serialize(object, JsonText::JsonLayout{.escapesSlashes = true});
    return bytes ? QString::fromUtf8(*bytes) : QStringLiteral("{}");
}

Result<AutomationResponse, JsonError> AutomationResponse::decode(QByteArrayView json) {
    const auto parsed = JsonText::parse(json, 4);
    if (!parsed)
        return failure(parsed.error());
    const Json& object = *parsed;
    return decodeJson([&] {
        if (!object.is_object())
            throw JsonDecodeError("an automation response is an object");
        AutomationResponse response;
        response.version = readInt64(requiredField(object, "version"));
        response.requestID = readUuid(requiredField(object, "requestID"));
        const auto status = fromRawValue<Status>(readString(requiredField(object, "status")));
        if (!status)
            throw JsonDecodeError("unknown automation status");
        response.status = *status;
        response.message = QString::fromStdString(readString(requiredField(object, "message")));
        response.replayed = readBool(requiredField(object, "replayed"));
        if (const Json* id = optionalField(object, "documentID"); !isAbsent(id))
            response.documentID = readUuid(*id);
        if (const Json* text = optionalField(object, "text"); !isAbsent(text))
            response.text = QString::fromStdString(readString(*text));
        if (const Json* ids = optionalField(object, "documentIDs"); !isAbsent(ids)) {
            if (!ids->is_array())
                throw JsonDecodeError("documentIDs is an array");
            std::vector<QUuid> list;
            for (const Json& id : *ids)
                list.push_back(readUuid(id));
            response.documentIDs = std::move(list);
        }
        return response;
    });
}

} // namespace vistrel
