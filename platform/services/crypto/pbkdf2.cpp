#include "platform/services/crypto/pbkdf2.h"

#if VOLLEY_HAVE_OPENSSL
#include <openssl/evp.h>
#endif

#include "platform/services/crypto/crypto_error.h"

namespace volley::crypto {

std::vector<std::uint8_t> Pbkdf2HmacSha1(std::string_view password, std::span<const std::uint8_t> salt,
                                         int iterations, std::size_t length) {
#if VOLLEY_HAVE_OPENSSL
    std::vector<std::uint8_t> key(length);
    if (PKCS5_PBKDF2_HMAC_SHA1(password.data(), static_cast<int>(password.size()), salt.data(),
                               static_cast<int>(salt.size()), iterations, static_cast<int>(length),
                               key.data()) != 1) {
        throw CryptoError("PBKDF2-HMAC-SHA1 failed");
    }
    return key;
#else
    return PortablePbkdf2HmacSha1(password, salt, iterations, length);
#endif
}

}  // namespace volley::crypto
