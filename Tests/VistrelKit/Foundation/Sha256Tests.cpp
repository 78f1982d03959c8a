#include "VistrelKit/Foundation/Sha256.h"

#include <gtest/gtest.h>

using namespace vistrel;

namespace {

struct Vector {
    QByteArray message;
    const char* digest;
};

// FIPS 180-2 examples, and an input that crosses libcrypto's 64-byte block boundary.
const Vector vectors[] = {
    {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
    {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
    {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
     "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
    {QByteArray(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
};

TEST(Sha256Tests, KnownDigestsWholeAndInPieces) {
    for (const Vector& vector : vectors) {
        EXPECT_EQ(Sha256::hexOf(vector.message), QLatin1String(vector.digest));
        // Pieces of uneven sizes give the digest of the whole.
        Sha256 pieces;
        for (qsizetype offset = 0, step = 1; offset < vector.message.size(); step = step * 3 + 1) {
            pieces.add(vector.message.mid(offset, step));
            offset += step;
        }
        EXPECT_EQ(pieces.hexResult(), QLatin1String(vector.digest));
    }
}

} // namespace
