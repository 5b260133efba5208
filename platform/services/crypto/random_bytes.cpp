/*
 * Fills a vector with random bytes from a source fixed at build time: RandomBytes asks OpenSSL in
 * one call, or without it hands over to PlatformRandomBytes, which loops over getentropy.
 */
#include "platform/services/crypto/random_bytes.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

#if VOLLEY_HAVE_OPENSSL
#include <openssl/rand.h>
#endif

#include "platform/services/crypto/crypto_error.h"

namespace volley::crypto {

std::vector<std::uint8_t> RandomBytes(std::size_t count) {
#if VOLLEY_HAVE_OPENSSL
    std::vector<std::uint8_t> bytes(count);
    // An empty request skips the generator and returns an empty vector.
    if (count > 0 && RAND_bytes(bytes.data(), static_cast<int>(count)) != 1) {
        throw CryptoError("the random generator failed");
    }
    return bytes;
#else
    return PlatformRandomBytes(count);
#endif
}

void PrepareRandomBytes() {
#if VOLLEY_HAVE_OPENSSL
    unsigned char discarded = 0;
    (void)RAND_bytes(&discarded, 1);
#endif
}

std::vector<std::uint8_t> PlatformRandomBytes(std::size_t count) {
    std::vector<std::uint8_t> bytes(count);
    // getentropy hands out at most 256 bytes a call.
    constexpr std::size_t MaxPerCall = 256;
    // A request for 600 bytes takes three calls, of 256, 256 and 88.
    for (std::size_t done = 0; done < count;) {
        const std::size_t chunk = std::min(MaxPerCall, count - done);
        if (getentropy(bytes.data() + done, chunk) != 0) {
            // Throwing here drops the chunks already filled, so no caller gets a partly random
            // vector.
            throw CryptoError(std::string("the platform's entropy source failed: ") + std::strerror(errno));
        }
        done += chunk;
    }
    return bytes;
}

}  // namespace volley::crypto
