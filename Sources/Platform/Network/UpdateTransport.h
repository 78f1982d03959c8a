#pragma once

#include "VistrelKit/Runtime/Result.h"
#include "VistrelKit/Updates/UpdateFailure.h"

#include <QByteArray>
#include <QUrl>

#include <functional>
#include <memory>

namespace vistrel {

// One fetch under way; destroying it aborts the fetch, and its handlers are not called after.
class UpdateTransfer {
public:
    virtual ~UpdateTransfer() = default;
};

// Fetches the update feed and archive: HTTPS only, certificates checked, redirects followed only
// to HTTPS, bodies bounded. Called on the main thread; handlers run there.
class UpdateTransport {
public:
    struct Handlers {
        std::function<void(qint64 expectedBytes)> expectedLength;
        std::function<void(qint64 receivedBytes)> received;
        // Once: the whole body, or why there is none (insecureAddress for anything not
        // HTTPS, sizeMismatch past the bound, unreachable for the rest).
        std::function<void(Result<QByteArray, UpdateFailure>)> finished;
    };

    virtual ~UpdateTransport() = default;
    virtual std::unique_ptr<UpdateTransfer> fetch(const QUrl& url, qint64 maximumBytes,
                                                  Handlers handlers) = 0;
};

} // namespace vistrel
