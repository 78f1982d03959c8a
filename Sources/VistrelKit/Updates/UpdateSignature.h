#pragma once

#include <QByteArray>
#include <QByteArrayView>

namespace vistrel {

// The Ed25519 signature of an update archive (libsodium), checked against the public key the
// build ships; the program carries no private key.
namespace UpdateSignature {

inline constexpr qsizetype publicKeyBytes = 32;
inline constexpr qsizetype signatureBytes = 64;

// True only for a signature of exactly these bytes by the holder of `publicKey`.
bool verify(QByteArrayView bytes, QByteArrayView signature, QByteArrayView publicKey);

} // namespace UpdateSignature

} // namespace vistrel
