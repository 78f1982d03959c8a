#pragma once

#include <QByteArrayView>
#include <QString>

#include <memory>

struct evp_md_ctx_st;

namespace vistrel {

// SHA-256 over libcrypto, which uses the processor's SHA instructions where it has them: the
// digests of recordings and packages read every byte, and Qt's own hash is several times slower.
class Sha256 {
public:
    Sha256();

    void add(QByteArrayView bytes);
    // The digest in lower-case hexadecimal; the hash is spent afterwards.
    QString hexResult();

    static QString hexOf(QByteArrayView bytes);

private:
    struct ContextDeleter {
        void operator()(evp_md_ctx_st* context) const;
    };
    std::unique_ptr<evp_md_ctx_st, ContextDeleter> m_context;
};

} // namespace vistrel
