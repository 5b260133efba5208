/*
 * Derives key bytes of a requested length from a password and a salt by iterating HMAC-SHA-1. A
 * single template holds the algorithm, and the public functions differ only in the hash class they
 * hand to it. The password is keyed into one HMAC object up front, which then serves all blocks
 * and iterations. The output grows by 20 bytes a block until the length is reached.
 */
#include "platform/services/crypto/pbkdf2.h"

#include <algorithm>

#include "platform/services/crypto/crypto_error.h"
#include "platform/services/crypto/hmac_sha1.h"
#include "platform/services/crypto/secure_wipe.h"
#include "platform/services/crypto/sha1.h"
#if VOLLEY_HAVE_OPENSSL
#include "platform/services/crypto/openssl_sha1.h"
#endif

namespace volley::crypto {
namespace {

template <class Hash>
std::vector<std::uint8_t> Derive(std::string_view password, std::span<const std::uint8_t> salt,
                                 int iterations, std::size_t length) {
    // A count of 0 or less would otherwise skip the inner loop and quietly return the key for one
    // iteration.
    if (iterations < 1) {
        throw CryptoError("PBKDF2-HMAC-SHA1 needs at least one iteration");
    }
    const BasicHmacSha1<Hash> mac(std::span<const std::uint8_t>(
        reinterpret_cast<const std::uint8_t*>(password.data()), password.size()));
    std::vector<std::uint8_t> key;
    key.reserve(length);
    // Block numbers start at 1. A length of 0 never enters the loop and gives an empty key.
    for (std::uint32_t block = 1; key.size() < length; ++block) {
        // T_i = U_1 ^ U_2 ^ ... ^ U_c, with U_1 = HMAC(P, S || INT(i)) and U_j = HMAC(P, U_{j-1}).
        const std::uint8_t index[4] = {
            static_cast<std::uint8_t>(block >> 24), static_cast<std::uint8_t>(block >> 16),
            static_cast<std::uint8_t>(block >> 8), static_cast<std::uint8_t>(block)};
        Sha1::Digest u = mac.Of(salt, index);
        Sha1::Digest t = u;
        for (int i = 1; i < iterations; ++i) {
            u = mac.OfDigest(u);
            for (std::size_t j = 0; j < t.size(); ++j)
                t[j] ^= u[j];
        }
        // The last block may be cut short: for 32 bytes, block 1 gives 20 and block 2 gives its
        // first 12.
        const std::size_t take = std::min(t.size(), length - key.size());
        key.insert(key.end(), t.begin(), t.begin() + static_cast<std::ptrdiff_t>(take));
        SecureWipe(u.data(), u.size());
        SecureWipe(t.data(), t.size());
    }
    return key;
}

}  // namespace

std::vector<std::uint8_t> Pbkdf2HmacSha1(std::string_view password, std::span<const std::uint8_t> salt,
                                         int iterations, std::size_t length) {
#if VOLLEY_HAVE_OPENSSL
    return Derive<OpenSslSha1>(password, salt, iterations, length);
#else
    return Derive<Sha1>(password, salt, iterations, length);
#endif
}

std::vector<std::uint8_t> PortablePbkdf2HmacSha1(std::string_view password,
                                                 std::span<const std::uint8_t> salt, int iterations,
                                                 std::size_t length) {
    return Derive<Sha1>(password, salt, iterations, length);
}

}  // namespace volley::crypto
