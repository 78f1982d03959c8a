#pragma once

#include "VistrelKit/Runtime/Result.h"
#include "VistrelKit/Updates/UpdateFailure.h"

#include <QByteArray>
#include <QUrl>
#include <QVariantMap>

namespace vistrel {

// Where the updater looks for updates and whose signature it accepts, from the shipped
// information keys: the feed "update.json" under "OMBRIX_UPDATE_BASE_URL", which must be
// HTTPS, and the Base64 Ed25519 public key "OMBRIX_UPDATE_PUBLIC_KEY".
struct UpdaterConfiguration {
    QUrl feedURL;
    QByteArray publicKey;
    // The running build ("CFBundleVersion"), which a newer update exceeds; 0 when not a number.
    qint64 build = 0;
    QString version;

    static Result<UpdaterConfiguration, UpdateFailure> fromInfo(const QVariantMap& info);

    bool operator==(const UpdaterConfiguration&) const = default;
};

} // namespace vistrel
