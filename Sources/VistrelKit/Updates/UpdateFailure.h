#pragma once

#include <QString>

namespace vistrel {

// Why an update check, download or installation stopped.
enum class UpdateFailure {
    // No HTTPS update address or no valid signing key among the shipped information keys.
    notConfigured,
    // The feed or the archive could not be fetched (network, TLS, HTTP status).
    unreachable,
    // An address that is not HTTPS.
    insecureAddress,
    feedInvalid,
    // The download's size is not the one the feed announced, or exceeds the limit.
    sizeMismatch,
    signatureInvalid,
    archiveInvalid,
    // An archive entry that would land outside the installation.
    unsafePath,
    // The installation is not the user's to replace (a system package, a read-only folder).
    notWritable,
    installFailed,
};

// The localised text shown for the failure.
const QString& errorDescription(UpdateFailure failure);

} // namespace vistrel
