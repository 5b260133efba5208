#include "platform/services/crypto/random_bytes.h"

#include <openssl/rand.h>

#include "platform/services/crypto/crypto_error.h"

namespace volley::crypto {

std::vector<std::uint8_t> RandomBytes(std::size_t count) {
    std::vector<std::uint8_t> bytes(count);
    if (count > 0 && RAND_bytes(bytes.data(), static_cast<int>(count)) != 1) {
        throw CryptoError("the random generator failed");
    }
    return bytes;
}

}  // namespace volley::crypto
