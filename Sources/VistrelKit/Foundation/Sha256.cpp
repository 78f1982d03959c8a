#include "VistrelKit/Foundation/Sha256.h"

#include <openssl/evp.h>

#include <new>

namespace vistrel {

void Sha256::ContextDeleter::operator()(evp_md_ctx_st* context) const {
    EVP_MD_CTX_free(context);
}

Sha256::Sha256()
    : m_context(EVP_MD_CTX_new()) {
    // Both fail only when memory is exhausted.
    if (!m_context || EVP_DigestInit_ex(m_context.get(), EVP_sha256(), nullptr) != 1)
        throw std::bad_alloc();
}

void Sha256::add(QByteArrayView bytes) {
    if (!bytes.isEmpty())
        EVP_DigestUpdate(m_context.get(), bytes.data(), std::size_t(bytes.size()));
}

QString Sha256::hexResult() {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_DigestFinal_ex(m_context.get(), digest, &length);
    return QString::fromLatin1(
        QByteArray::fromRawData(reinterpret_cast<const char*>(digest), int(length)).toHex());
}

QString Sha256::hexOf(QByteArrayView bytes) {
    Sha256 hash;
    hash.add(bytes);
    return hash.hexResult();
}

} // namespace vistrel
