#pragma once

#include "VistrelKit/Foundation/JsonFwd.h"
#include "VistrelKit/Runtime/Result.h"
#include "VistrelKit/Values/JsonCoding.h"

#include <QByteArrayView>
#include <QString>
#include <QUuid>

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace vistrel {

// The answer to one automation request. Its JSON (compact, keys sorted, "/" escaped, absent
// fields left out) is what a bus caller receives; it is never stored.
struct AutomationResponse {
    enum class Status { started, completed, cancelled, failed, inProgress };

    std::int64_t version = 1;
    QUuid requestID;
    Status status = Status::failed;
    QString message;
    std::optional<QUuid> documentID;
    std::optional<QString> text;
    std::optional<std::vector<QUuid>> documentIDs;
    bool replayed = false;

    AutomationResponse() = default;
    AutomationResponse(QUuid requestID, Status status, QString message,
                       std::optional<QUuid> documentID = std::nullopt,
                       std::optional<QString> text = std::nullopt,
                       std::optional<std::vector<QUuid>> documentIDs = std::nullopt)
        : requestID(requestID)
        , status(status)
        , message(std::move(message))
        , documentID(documentID)
        , text(std::move(text))
        , documentIDs(std::move(documentIDs)) {}

    // Started and completed: the command was carried out.
    bool isAccepted() const { return status == Status::started || status == Status::completed; }

    // "{}" when the response cannot be written.
    QString json() const;
    // Any version is read; "version", "requestID", "status", "message" and "replayed" are
    // required.
    static Result<AutomationResponse, JsonError> decode(QByteArrayView json);

    bool operator==(const AutomationResponse&) const = default;
};

template <>
struct RawValues<AutomationResponse::Status> {
    static constexpr std::array<std::string_view, 5> names = {"started", "completed", "cancelled",
                                                              "failed", "inProgress"};
};

} // namespace vistrel
