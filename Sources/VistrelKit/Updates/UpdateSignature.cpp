#include "VistrelKit/Updates/UpdateSignature.h"

#include <sodium.h>

namespace vistrel::UpdateSignature {

static_assert(publicKeyBytes == crypto_sign_PUBLICKEYBYTES);
static_assert(signatureBytes == crypto_sign_BYTES);

bool verify(QByteArrayView bytes, QByteArrayView signature, QByteArrayView publicKey) {
    if (signature.size() != signatureBytes || publicKey.size() != publicKeyBytes)
        return false;
    if (sodium_init() < 0)
        return false;
    return crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(signature.data()),
                                       reinterpret_cast<const unsigned char*>(bytes.data()),
                                       static_cast<unsigned long long>(bytes.size()),
                                       reinterpret_cast<const unsigned char*>(publicKey.data())) ==
           0;
}

} // namespace vistrel::UpdateSignature
