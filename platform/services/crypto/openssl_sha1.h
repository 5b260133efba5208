#pragma once
// OpenSSL's SHA-1 as a plain state that can be copied, with the interface of our own Sha1. EVP's PBKDF2
// copies a digest context through the provider layer for every HMAC (three quarters of the time of an
// encoded save went there); the block-level interface, deprecated in OpenSSL 3 in favour of EVP, gives
// copyable states and uses the processor's SHA instructions where there are any. Builds with OpenSSL
// only.
#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/sha.h>

#include <span>

#include "platform/services/crypto/sha1.h"

namespace volley::crypto {

class OpenSslSha1 {
  public:
    OpenSslSha1() { SHA1_Init(&_context); }
    void Update(std::span<const std::uint8_t> bytes) { SHA1_Update(&_context, bytes.data(), bytes.size()); }
    Sha1::Digest Finish() {
        Sha1::Digest digest;
        SHA1_Final(digest.data(), &_context);
        return digest;
    }
    void TransformBlock(const std::uint8_t* block) { SHA1_Transform(&_context, block); }
    Sha1::Digest StateDigest() const {
        const SHA_LONG words[5] = {_context.h0, _context.h1, _context.h2, _context.h3, _context.h4};
        Sha1::Digest digest;
        for (std::size_t i = 0; i < digest.size(); ++i) {
            digest[i] = static_cast<std::uint8_t>(words[i / 4] >> (24 - 8 * (i % 4)));
        }
        return digest;
    }
    static Sha1::Digest Of(std::span<const std::uint8_t> bytes) {
        OpenSslSha1 sha;
        sha.Update(bytes);
        return sha.Finish();
    }

  private:
    SHA_CTX _context;
};

}  // namespace volley::crypto
