#pragma once

// Update archives and signatures made at test time: a ustar writer, gzip through zlib and an
// Ed25519 key pair of the test's own (libsodium); no key is checked in.

#include <QByteArray>
#include <QString>

#include <sodium.h>
#include <zlib.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace vistrel::testing {

struct TarItem {
    QByteArray name;
    QByteArray bytes;
    char type = '0';
    int mode = 0644;
};

inline QByteArray tar(const std::vector<TarItem>& items) {
    QByteArray archive;
    for (const TarItem& item : items) {
        QByteArray header(512, '\0');
        std::memcpy(header.data(), item.name.constData(),
                    std::min<qsizetype>(item.name.size(), 100));
        std::snprintf(header.data() + 100, 8, "%07o", item.mode);
        std::snprintf(header.data() + 108, 8, "%07o", 0);
        std::snprintf(header.data() + 116, 8, "%07o", 0);
        std::snprintf(header.data() + 124, 12, "%011llo",
                      static_cast<unsigned long long>(item.bytes.size()));
        std::snprintf(header.data() + 136, 12, "%011o", 0);
        header[156] = item.type;
        std::memcpy(header.data() + 257,
                    "ustar\0"
                    "00",
                    8);
        std::memset(header.data() + 148, ' ', 8);
        unsigned sum = 0;
        for (char c : header)
            sum += static_cast<unsigned char>(c);
        std::snprintf(header.data() + 148, 8, "%06o", sum);
        header[155] = ' ';
        archive += header;
        archive += item.bytes;
        archive += QByteArray((512 - item.bytes.size() % 512) % 512, '\0');
    }
    return archive + QByteArray(1024, '\0');
}

inline QByteArray gzip(const QByteArray& bytes) {
    z_stream stream{};
    deflateInit2(&stream, Z_BEST_SPEED, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    QByteArray output(int(deflateBound(&stream, uLong(bytes.size()))), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.constData()));
    stream.avail_in = uInt(bytes.size());
    stream.next_out = reinterpret_cast<Bytef*>(output.data());
    stream.avail_out = uInt(output.size());
    deflate(&stream, Z_FINISH);
    output.resize(qsizetype(stream.total_out));
    deflateEnd(&stream);
    return output;
}

struct SigningKey {
    QByteArray publicKey = QByteArray(crypto_sign_PUBLICKEYBYTES, '\0');
    QByteArray secretKey = QByteArray(crypto_sign_SECRETKEYBYTES, '\0');

    SigningKey() {
        if (sodium_init() < 0)
            std::abort();
        crypto_sign_keypair(reinterpret_cast<unsigned char*>(publicKey.data()),
                            reinterpret_cast<unsigned char*>(secretKey.data()));
    }

    QByteArray sign(const QByteArray& bytes) const {
        QByteArray signature(crypto_sign_BYTES, '\0');
        crypto_sign_detached(reinterpret_cast<unsigned char*>(signature.data()), nullptr,
                             reinterpret_cast<const unsigned char*>(bytes.constData()),
                             static_cast<unsigned long long>(bytes.size()),
                             reinterpret_cast<const unsigned char*>(secretKey.constData()));
        return signature;
    }
};

} // namespace vistrel::testing
