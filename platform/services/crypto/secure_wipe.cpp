#include "platform/services/crypto/secure_wipe.h"

#if VOLLEY_HAVE_OPENSSL
#include <openssl/crypto.h>
#endif

namespace volley::crypto {

void SecureWipe(void* data, std::size_t size) {
#if VOLLEY_HAVE_OPENSSL
    OPENSSL_cleanse(data, size);
#else
    // Writes through a volatile pointer are observable behaviour, so they stay.
    volatile unsigned char* bytes = static_cast<volatile unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = 0;
#endif
}

}  // namespace volley::crypto
